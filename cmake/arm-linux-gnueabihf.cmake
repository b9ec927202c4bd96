# Cross-compiles for 32-bit arm Linux with hardware floating point (Debian's armhf: the older
# Raspberry Pis) with Debian's g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_triplet arm-linux-gnueabihf)
set(cross_debian_architecture armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
