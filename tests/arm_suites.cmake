# The arm64 and armhf builds, when scripts/test has built them (the arm64 and armhf presets, in the
# chroot of scripts/cross_root.sh, which each tree links as `root`): their unit tests and the
# end-to-end tests of the window system under QEMU's user emulation, their Debian packages'
# checks, and a clean install in a fresh Debian of their own architecture. The emulated programs
# draw through the arm builds of Mesa's software renderer, llvmpipe.
set(arm_architectures arm64 armhf)
set(arm_triplets aarch64-linux-gnu arm-linux-gnueabihf)
set(arm_processors aarch64 arm)
foreach(architecture triplet processor IN ZIP_LISTS arm_architectures arm_triplets arm_processors)
  string(TOUPPER ${architecture} tree_variable)
  set(tree ${VELTRAND_${tree_variable}_BUILD})
  set(suite "The ${architecture} tests under emulation")
  if(NOT tree)
    continue()
  elseif(NOT EXISTS ${tree}/CMakeCache.txt OR NOT EXISTS ${tree}/root)
    veltrand_suite_off("${suite}" "their build tree, not made yet: ${tree}")
    continue()
  endif()
  file(REAL_PATH ${tree}/root arm_root)
  if(NOT EXISTS ${arm_root}/usr/bin/${triplet}-g++)
    veltrand_suite_off(
      "${suite}"
      "the cross compiler ${triplet}-g++ in ${arm_root}, from the Debian package g++-${triplet}")
    continue()
  endif()
  veltrand_suite(
    ${architecture} "${suite}"
    QEMU_${tree_variable}_PROGRAM:qemu-${processor}-static,qemu-${processor}:qemu-user-static
    UNSHARE_PROGRAM:unshare:util-linux)
  if(NOT ${architecture})
    continue()
  endif()

  # What the harness's qemu target runs (tests/e2e/harness/qemu_target.cpp).
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${architecture})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${tree}/veltrand ${folder}/veltrand SYMBOLIC)
  file(CREATE_LINK ${arm_root} ${folder}/root SYMBOLIC)
  file(CREATE_LINK ${QEMU_${tree_variable}_PROGRAM} ${folder}/qemu SYMBOLIC)

  # The unit tests as that tree built them; the start-up test starts an arm program of its own,
  # which the private binfmt_misc of emulated.sh hands to QEMU.
  add_executable(${architecture}_unit_tests IMPORTED)
  set_target_properties(
    ${architecture}_unit_tests
    PROPERTIES
      IMPORTED_LOCATION ${tree}/tests/unit_tests
      CROSSCOMPILING_EMULATOR
      "bash;${CMAKE_CURRENT_SOURCE_DIR}/arm/emulated.sh;${QEMU_${tree_variable}_PROGRAM};${arm_root}"
  )
  gtest_discover_tests(${architecture}_unit_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                       TEST_PREFIX ${architecture}-unit: PROPERTIES LABELS ${architecture}-unit)

  # The program's own logic is proven on arm by the unit tests above; the real program under QEMU
  # runs what an arm build can change over X: its drawing, its input, its pace and its close. So
  # it does on the desktops a Raspberry Pi starts, where the release has them: Openbox, its X11
  # session's, and labwc, its Wayland one's (the long job pi-desktops in tests/jobs).
  foreach(screen IN ITEMS bare openbox labwc)
    set(name ${architecture}-${screen})
    if(screen STREQUAL "bare")
      set(name ${architecture})
    endif()
    veltrand_screen_tests(
      e2e_tests ${screen}
      NAME ${name}
      FILTER ${window_system_tests}
      TIMEOUT 300
      RUN target=qemu:${folder})
  endforeach()

  # The package that the tree made: its metadata and contents, and that it is for its own
  # architecture, with a stripped program for that processor, which passes the window's tests.
  if(package_check)
    add_test(NAME debian_package_${architecture}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/check_package.sh ${tree}
                     $<TARGET_FILE:e2e_tests> ${architecture} ${QEMU_${tree_variable}_PROGRAM})
    set_tests_properties(debian_package_${architecture} PROPERTIES LABELS "package;${architecture}")
    list(APPEND arm_packaged ${architecture})
  endif()

  # The package installed in a clean Debian of its own architecture, made once per build tree.
  set(install_suite "The ${architecture} package's clean install")
  if(NOT user_id STREQUAL "0")
    veltrand_suite_off("${install_suite}" "root, for its chroot")
  else()
    veltrand_suite(${architecture}_install "${install_suite}"
                   DEBOOTSTRAP_PROGRAM:debootstrap:debootstrap PIUPARTS_PROGRAM:piuparts:piuparts)
  endif()
  if(${architecture}_install)
    add_test(
      NAME ${architecture}_clean_install
      COMMAND
        bash ${CMAKE_CURRENT_SOURCE_DIR}/arm/check_clean_install.sh ${architecture} ${tree}
        ${QEMU_${tree_variable}_PROGRAM} $<TARGET_FILE:e2e_tests>
        ${CMAKE_BINARY_DIR}/${architecture}_install)
    # The longest test of all, some 8 minutes of one core on a machine of two, mostly its Debian's
    # second stage under QEMU: it starts first, so that it does not end the run alone.
    set_tests_properties(${architecture}_clean_install
                         PROPERTIES LABELS "${architecture}-install;chroot" TIMEOUT 1800 COST 500)
  endif()
endforeach()

# A package checked as another architecture's must fail, naming both.
if(arm_packaged MATCHES "arm64;armhf")
  add_test(NAME debian_package_of_another_architecture
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/check_package.sh
                   ${VELTRAND_ARM64_BUILD} $<TARGET_FILE:e2e_tests> armhf ${QEMU_ARMHF_PROGRAM})
  set_tests_properties(
    debian_package_of_another_architecture
    PROPERTIES LABELS package PASS_REGULAR_EXPRESSION
               "veltrand_[^ ]*_arm64.deb: architecture is 'arm64', expected 'armhf'")
endif()
