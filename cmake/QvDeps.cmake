# Imported targets for the Debian packages listed in scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(nlohmann_json REQUIRED)
find_package(Protobuf REQUIRED)
find_package(ZLIB REQUIRED)
# libcrypto for the link's RC4 (libssl-dev).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GLM REQUIRED IMPORTED_TARGET glm)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Recast/Detour ship no pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATHS /usr/include/recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOURCROWD_LIB DetourCrowd REQUIRED)
add_library(qv_recast INTERFACE)
target_include_directories(qv_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(qv_recast INTERFACE ${DETOURCROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# The Lua modules' .pc files pull in a second Lua: link their static archives against LuaJIT.
# LPeg is our patched copy (third_party/lpeg, the target qv_lpeg): Debian's has no step hook.
find_library(LUA_CJSON_LIB NAMES liblua5.1-cjson.a REQUIRED)
find_library(LUA_SOCKET_LIB NAMES liblua5.1-socket.a REQUIRED)
add_library(qv_lua_modules INTERFACE)
target_link_libraries(qv_lua_modules INTERFACE ${LUA_CJSON_LIB} qv_lpeg ${LUA_SOCKET_LIB} PkgConfig::LUAJIT)

set(QV_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The Chinese texts' glyphs, for the characters DejaVu lacks (fonts-wqy-microhei).
set(QV_FALLBACK_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
