# Cross-builds the Qt-free core and dxf2qvo.exe for 64-bit Windows with
# Debian's MinGW-w64 (posix threads, so std::thread and friends work) and
# runs the results under wine: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVO1_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVO1_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVO1_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QVO1_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QVO1_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLL to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs run under wine with the build's own prefix and no display (see
# wine-run); the prefix is made by `make test-windows` before the tests start.
set(QVO1_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "wine prefix for running the built programs")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${QVO1_WINEPREFIX})
