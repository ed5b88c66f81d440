# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# for std::thread). Libraries are looked for in the MinGW root and in
# SORVANE_WINDOWS_PREFIX, where scripts/build-windows.sh installs the ones
# it builds, and Qt in SORVANE_WINDOWS_QT; programs (the build's own tools) on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(SORVANE_WINDOWS_PREFIX "" CACHE PATH "Where the Windows builds of the dependencies are installed")
set(SORVANE_WINDOWS_QT "" CACHE PATH "Where Qt for Windows is installed (scripts/build-qt-windows.sh)")
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(SORVANE_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${SORVANE_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${SORVANE_WINDOWS_QT})
endif()
if(SORVANE_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${SORVANE_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${SORVANE_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} "${SORVANE_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
