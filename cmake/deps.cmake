# Locates the dependencies that scripts/deps.sh installed into QM_DEPS and defines one imported
# or built target for each: SDL3::SDL3, Jolt, miniaudio, dawn_webgpu.
if(NOT QM_DEPS)
  if(DEFINED ENV{QM_DEPS})
    set(QM_DEPS "$ENV{QM_DEPS}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(QM_DEPS "$ENV{XDG_CACHE_HOME}/quillmere-deps")
  else()
    set(QM_DEPS "$ENV{HOME}/.cache/quillmere-deps")
  endif()
endif()
set(QM_DEPS "${QM_DEPS}" CACHE PATH "Folder scripts/deps.sh filled")

# The Windows build (cross-compiled with MinGW-w64) takes its SDL3, googletest and Dawn from the
# Windows set of scripts/deps.sh; everything else comes from the same sources as the Linux build.
if(WIN32)
  set(QM_DEPS_WIN "${QM_DEPS}/win")
  list(APPEND CMAKE_FIND_ROOT_PATH "${QM_DEPS_WIN}/sdl3" "${QM_DEPS_WIN}/gtest")
endif()

find_package(Threads REQUIRED)
if(WIN32)
  find_package(GTest REQUIRED CONFIG PATHS "${QM_DEPS_WIN}/gtest" NO_DEFAULT_PATH)
else()
  find_package(GTest REQUIRED)
endif()
if(QM_BENCH)
  find_package(benchmark REQUIRED)
endif()

file(MAKE_DIRECTORY "${QM_RUNTIME_DIR}")
if(WIN32)
  find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-shared PATHS "${QM_DEPS_WIN}/sdl3" NO_DEFAULT_PATH)
  # Windows has no RUNPATH: the DLL sits beside every program.
  configure_file("${QM_DEPS_WIN}/sdl3/bin/SDL3.dll" "${QM_RUNTIME_DIR}/SDL3.dll" COPYONLY)
  # One self-contained program: no MinGW runtime DLLs to carry.
  add_link_options(-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread
    -Wl,--no-whole-archive,-Bdynamic)
else()
  # SDL3, built from Debian's source package.
  find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-shared PATHS "${QM_DEPS}/sdl3" NO_DEFAULT_PATH)
  # The program folder carries its own copy, found through RUNPATH $ORIGIN like Dawn's.
  file(GLOB _qm_sdl3_libs "${QM_DEPS}/sdl3/lib/libSDL3.so.0*")
  foreach(_lib IN LISTS _qm_sdl3_libs)
    get_filename_component(_name "${_lib}" NAME)
    configure_file("${_lib}" "${QM_RUNTIME_DIR}/${_name}" COPYONLY)
  endforeach()
endif()

# Jolt Physics: the sources carry no build files of their own, so the library is defined here.
set(QM_JOLT_ROOT "${QM_DEPS}/jolt_physics")
if(NOT EXISTS "${QM_JOLT_ROOT}/Jolt/Jolt.h")
  message(FATAL_ERROR "Jolt Physics not found in ${QM_JOLT_ROOT}: run scripts/deps.sh")
endif()
file(STRINGS "${QM_JOLT_ROOT}/Jolt/Core/Core.h" _jph_major REGEX "#define JPH_VERSION_MAJOR ")
if(NOT _jph_major MATCHES "JPH_VERSION_MAJOR 5")
  message(FATAL_ERROR "Jolt Physics in ${QM_JOLT_ROOT} is not version 5 (${_jph_major})")
endif()
file(GLOB_RECURSE QM_JOLT_SOURCES "${QM_JOLT_ROOT}/Jolt/*.cpp")
add_library(Jolt STATIC ${QM_JOLT_SOURCES})
target_include_directories(Jolt SYSTEM PUBLIC "${QM_JOLT_ROOT}")
# Single precision; no debug renderer, profiler or object stream. Users see the same defines.
target_compile_definitions(Jolt PUBLIC $<$<CONFIG:Debug>:JPH_ENABLE_ASSERTS>)
target_compile_options(Jolt PRIVATE -w)
set_target_properties(Jolt PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Jolt PUBLIC Threads::Threads)

# miniaudio: header only; one translation unit holds the implementation (src/audio).
set(QM_MINIAUDIO_INCLUDE "${QM_DEPS}/miniaudio/include")
if(NOT EXISTS "${QM_MINIAUDIO_INCLUDE}/miniaudio.h")
  message(FATAL_ERROR "miniaudio.h not found in ${QM_MINIAUDIO_INCLUDE}: run scripts/deps.sh")
endif()
add_library(miniaudio_headers INTERFACE)
target_include_directories(miniaudio_headers SYSTEM INTERFACE "${QM_MINIAUDIO_INCLUDE}")
if(WIN32)
  target_link_libraries(miniaudio_headers INTERFACE Threads::Threads ole32)
else()
  target_link_libraries(miniaudio_headers INTERFACE Threads::Threads m ${CMAKE_DL_LIBS})
endif()

if(WIN32)
  # Dawn's Windows DLL: MinGW's linker takes the DLL itself, no import library needed.
  set(QM_DAWN_DLL_SRC "${QM_DEPS_WIN}/dawn/webgpu_wrapper.dll")
  if(NOT EXISTS "${QM_DAWN_DLL_SRC}")
    message(FATAL_ERROR "webgpu_wrapper.dll not found in ${QM_DEPS_WIN}/dawn: run scripts/deps.sh --windows")
  endif()
  configure_file("${QM_DAWN_DLL_SRC}" "${QM_RUNTIME_DIR}/webgpu_wrapper.dll" COPYONLY)
  add_library(dawn_webgpu SHARED IMPORTED GLOBAL)
  set_target_properties(dawn_webgpu PROPERTIES
    IMPORTED_LOCATION "${QM_RUNTIME_DIR}/webgpu_wrapper.dll"
    IMPORTED_IMPLIB "${QM_RUNTIME_DIR}/webgpu_wrapper.dll")
  return()
endif()

# Dawn: a shared library without SONAME and without a header (ours is src/render/webgpu.h).
set(QM_DAWN_SO_SRC "${QM_DEPS}/dawn/libwebgpu_wrapper.so")
if(NOT EXISTS "${QM_DAWN_SO_SRC}")
  message(FATAL_ERROR "libwebgpu_wrapper.so not found in ${QM_DEPS}/dawn: run scripts/deps.sh")
endif()
configure_file("${QM_DAWN_SO_SRC}" "${QM_RUNTIME_DIR}/libwebgpu_wrapper.so" COPYONLY)
add_library(dawn_webgpu SHARED IMPORTED GLOBAL)
set_target_properties(dawn_webgpu PROPERTIES
  IMPORTED_LOCATION "${QM_RUNTIME_DIR}/libwebgpu_wrapper.so"
  IMPORTED_NO_SONAME TRUE)

# Executables find libwebgpu_wrapper.so and nothing else through their own folder.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "\$ORIGIN")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
