# The layers of the system as CMake targets. Arrows point down only:
#   programs -> rimo_screens -> rimo_logic -> rimo_db, rimo_core
# Each subsystem folder keeps its window-free logic and its screens side by
# side; screens are the files named Frm*.cpp, plus ui/ (the common frame,
# widgets, cursors, prompter and style, below every subsystem's screens) and
# app/screens/ (the shell's menus and dialogs); everything else is logic.

set(RIMO_SUBSYSTEMS app schedule daily masters print backup setup reports)

# --- core: dates, eras, widths, settings file, prompting interface -------
file(GLOB RIMO_CORE_SOURCES CONFIGURE_DEPENDS core/*.cpp)
add_library(rimo_core STATIC ${RIMO_CORE_SOURCES})
target_include_directories(rimo_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(rimo_core PUBLIC ICU::uc ICU::i18n)

# --- db: the one connection, named parameters, scoped transactions -------
file(GLOB RIMO_DB_SOURCES CONFIGURE_DEPENDS db/*.cpp)
add_library(rimo_db STATIC ${RIMO_DB_SOURCES})
target_compile_definitions(rimo_db PUBLIC PQXX_HAVE_OPTIONAL)
target_link_libraries(rimo_db PUBLIC rimo_core PkgConfig::PQXX PkgConfig::PQ)

# --- logic: every window-free rule and operation --------------------------
set(RIMO_LOGIC_SOURCES)
foreach(dir ${RIMO_SUBSYSTEMS})
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(f ${found})
    get_filename_component(name ${f} NAME)
    if(NOT name MATCHES "^Frm" AND NOT name STREQUAL "main.cpp")
      list(APPEND RIMO_LOGIC_SOURCES ${f})
    endif()
  endforeach()
endforeach()

# The table texts of the setup program are compiled in.
file(GLOB RIMO_SETUP_TEXTS CONFIGURE_DEPENDS setup/resources/*.sql setup/resources/*.csv)
set(RIMO_EMBED_CPP ${CMAKE_BINARY_DIR}/generated/setup/SetupTexts.cpp)
add_custom_command(
  OUTPUT ${RIMO_EMBED_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${RIMO_EMBED_CPP} -DIN_DIR=${CMAKE_SOURCE_DIR}/setup/resources
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTexts.cmake
  DEPENDS ${RIMO_SETUP_TEXTS} ${CMAKE_SOURCE_DIR}/cmake/EmbedTexts.cmake
  COMMENT "Embedding the setup table texts")

add_library(rimo_logic STATIC ${RIMO_LOGIC_SOURCES} ${RIMO_EMBED_CPP})
# QtGui only for painting prints; QtWidgets is never linked here.
target_link_libraries(rimo_logic PUBLIC rimo_db rimo_core Qt6::Core Qt6::Gui nlohmann_json::nlohmann_json)

# --- rimo: the command-line tool, built without any widget code ----------
file(GLOB RIMO_CLI_SOURCES CONFIGURE_DEPENDS cli/*.cpp)
add_executable(rimo ${RIMO_CLI_SOURCES})
target_link_libraries(rimo PRIVATE rimo_logic CLI11::CLI11 nlohmann_json::nlohmann_json)

if(RIMO_WITH_WIDGETS)
  set(CMAKE_AUTOMOC ON)
  set(RIMO_SCREEN_SOURCES)
  file(GLOB found CONFIGURE_DEPENDS app/screens/*.cpp ui/*.cpp)
  list(APPEND RIMO_SCREEN_SOURCES ${found})
  foreach(dir ${RIMO_SUBSYSTEMS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/Frm*.cpp ${dir}/Frm*.h)
    list(APPEND RIMO_SCREEN_SOURCES ${found})
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS app/screens/*.h ui/*.h)
  list(APPEND RIMO_SCREEN_SOURCES ${found})
  add_library(rimo_screens STATIC ${RIMO_SCREEN_SOURCES})
  target_link_libraries(rimo_screens PUBLIC rimo_logic Qt6::Widgets Qt6::Network Qt6::PrintSupport)

  add_executable(prjRimoplan app/main.cpp)
  target_link_libraries(prjRimoplan PRIVATE rimo_screens)

  add_executable(prjRIMOupd setup/main.cpp)
  target_link_libraries(prjRIMOupd PRIVATE rimo_screens)
endif()
