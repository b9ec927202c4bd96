# Cross-compiles for Linux with Debian's cross compilers and the libraries that multiarch installs
# for the architecture beside this machine's, for the triplet and Debian architecture that the
# including toolchain file names. It runs inside the chroot that scripts/cross_root.sh makes.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${cross_triplet})
# FindGLUT asks pkg-config first, which must read the arm libraries' .pc files.
set(PKG_CONFIG_EXECUTABLE ${cross_triplet}-pkg-config)
# This machine's own libraries are for another processor.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
# Else the package says dpkg's own architecture.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${cross_debian_architecture})
