# Every library comes from Debian's packages (scripts/setup.sh installs them).
# One interface target carries them all, so the game library and everything
# linked with it see the same set.
find_package(PkgConfig REQUIRED)

find_package(SDL2 CONFIG REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLEW REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system regex date_time thread)

pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(LUA52 REQUIRED IMPORTED_TARGET lua5.2)
pkg_check_modules(LUABIND REQUIRED IMPORTED_TARGET luabind)

add_library(krelvane_deps INTERFACE)
target_link_libraries(krelvane_deps INTERFACE
    SDL2::SDL2 OpenGL::GL OpenGL::GLU GLEW::GLEW OpenAL::OpenAL Freetype::Freetype CURL::libcurl
    Boost::filesystem Boost::system Boost::regex Boost::date_time Boost::thread
    PkgConfig::VORBISFILE PkgConfig::TINYXML PkgConfig::POLYCLIPPING
    PkgConfig::LUABIND PkgConfig::LUA52 Threads::Threads ${CMAKE_DL_LIBS})
# Debian's luabind links only with this; the second keeps Boost's placeholders
# where luabind's headers expect them.
target_compile_definitions(krelvane_deps INTERFACE LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
