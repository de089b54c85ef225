# Every library comes from a Debian package that scripts/install-deps installs.
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Bullet's own config file gives relative paths; the module finder is reliable.
find_package(Bullet MODULE REQUIRED)
add_library(leapling_bullet INTERFACE)
target_include_directories(leapling_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(leapling_bullet INTERFACE ${BULLET_LIBRARIES})

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(leapling_tweeny INTERFACE)
target_include_directories(leapling_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
find_package(fmt CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
