# Toolchain for 64-bit Windows: the prebuilt Qt's toolchain file in
# ICD_WIN64, and the libraries scripts/build-windows-deps.sh built in
# ICD_WIN64_DEPS. Tests and build steps run their programs under Wine.
if(NOT ICD_WIN64 AND DEFINED ENV{ICD_WIN64})
  set(ICD_WIN64 $ENV{ICD_WIN64})
endif()
if(NOT ICD_WIN64_DEPS AND DEFINED ENV{ICD_WIN64_DEPS})
  set(ICD_WIN64_DEPS $ENV{ICD_WIN64_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ICD_WIN64 ICD_WIN64_DEPS)
include(${ICD_WIN64}/mingw-w64-x86_64.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${ICD_WIN64_DEPS})
set(CMAKE_PREFIX_PATH ${ICD_WIN64}/qt ${ICD_WIN64_DEPS})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
