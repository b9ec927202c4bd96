# Cross-compiles for 64-bit arm Linux (Debian's arm64: a Raspberry Pi 3, 4 or 5, an arm64 laptop)
# with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triplet aarch64-linux-gnu)
set(cross_debian_architecture arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
