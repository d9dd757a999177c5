# The images of a one-process build (VEMI_PC_SINGLE_PROCESS): every program
# target (start.exe, vemintro.exe, vemi8.exe, vemi8.-1-, vemi8.-2-) is the
# whole run in one executable, with all five programs linked in and the one
# it is named after started first. Each program's main.cpp is compiled under
# a name of its own; the libraries' globals are listed for a fresh start.

# Libraries whose globals belong to one program start. The player's stay
# out: its music plays on while the program it started runs.
set(VEMI_SINGLE_GLOBAL_LIBRARIES
  vemi_launcher vemi_intro vemi_gfx vemi_magtext vemi_menu vemi_reader vemi_reader_sections)

# Called by vemi_program: the target exists, without sources yet.
function(vemi_single_program target file_name main_source)
  get_filename_component(source ${main_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY VEMI_SINGLE_PROGRAMS "${target}|${file_name}|${source}")
endfunction()

# At the end of the top directory: the generated sources, and every image
# linked with every program.
function(vemi_single_finish)
  get_property(programs GLOBAL PROPERTY VEMI_SINGLE_PROGRAMS)
  set(dir ${CMAKE_BINARY_DIR}/single)
  set(wrappers "")
  set(declarations "")
  set(table "")
  set(libraries "")
  foreach(entry ${programs})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 file_name)
    list(GET parts 2 source)
    string(MAKE_C_IDENTIFIER ${target} id)
    file(WRITE ${dir}/main_${id}.cpp.new
      "// Generated: the main of ${file_name} under a name of its own.\n"
      "#define main vemi_program_main_${id}\n"
      "#include \"${source}\"\n"
      "#undef main\n"
      "#include \"pc/single/programs.h\"\n"
      "int vemi_entry_${id}(int argc, char** argv) { return call_program_main(vemi_program_main_${id}, argc, argv); }\n")
    file(COPY_FILE ${dir}/main_${id}.cpp.new ${dir}/main_${id}.cpp ONLY_IF_DIFFERENT)
    list(APPEND wrappers ${dir}/main_${id}.cpp)
    string(APPEND declarations "int vemi_entry_${id}(int argc, char** argv);\n")
    string(APPEND table "    {\"${file_name}\", vemi_entry_${id}},\n")
    get_target_property(linked ${target} LINK_LIBRARIES)
    if(linked)
      list(APPEND libraries ${linked})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  list(LENGTH programs count)
  file(WRITE ${dir}/programs.cpp.new
    "// Generated: the programs of this image, by file name.\n"
    "#include \"pc/single/programs.h\"\n"
    "${declarations}"
    "extern const ProgramGlobal vemi_program_globals[];\n"
    "extern const std::size_t vemi_program_global_count;\n"
    "extern const ProgramEntry vemi_programs[] = {\n${table}};\n"
    "extern const std::size_t vemi_program_count = ${count};\n")
  file(COPY_FILE ${dir}/programs.cpp.new ${dir}/programs.cpp ONLY_IF_DIFFERENT)

  set(archives "")
  set(archive_targets "")
  foreach(library ${VEMI_SINGLE_GLOBAL_LIBRARIES})
    if(TARGET ${library})
      list(APPEND archives $<TARGET_FILE:${library}>)
      list(APPEND archive_targets ${library})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${dir}/globals.cpp
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/pc/single/make_globals_table.py
            ${dir}/globals.cpp ${CMAKE_NM} ${VEMI_READOBJ} ${archives}
    DEPENDS ${archive_targets} ${CMAKE_SOURCE_DIR}/pc/single/make_globals_table.py
    COMMENT "The programs' globals for the one-process PC")
  add_library(vemi_single_images OBJECT ${wrappers} ${dir}/programs.cpp ${dir}/globals.cpp)
  target_link_libraries(vemi_single_images PUBLIC ${libraries})
  target_include_directories(vemi_single_images PRIVATE ${CMAKE_SOURCE_DIR})

  foreach(entry ${programs})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 file_name)
    string(MAKE_C_IDENTIFIER ${target} id)
    file(WRITE ${dir}/first_${id}.cpp.new
      "// Generated: the image that starts with ${file_name}.\n"
      "#include \"pc/single/programs.h\"\n"
      "extern const ProgramEntry vemi_programs[];\n"
      "extern const std::size_t vemi_program_count;\n"
      "extern const ProgramGlobal vemi_program_globals[];\n"
      "extern const std::size_t vemi_program_global_count;\n"
      "extern const char vemi_one_process_mark[];\n"
      "const char vemi_one_process_mark[] = ONE_PROCESS_MARK_HEAD ONE_PROCESS_MARK_TAIL;\n"
      "int main(int argc, char** argv) {\n"
      "    // Kept in the image: pc_exec looks for it in a program file.\n"
      "    static_cast<void>(*static_cast<const char volatile*>(vemi_one_process_mark));\n"
      "    register_programs(vemi_programs, vemi_program_count, vemi_program_globals, vemi_program_global_count);\n"
      "    return run_first_program(\"${file_name}\", argc, argv);\n"
      "}\n")
    file(COPY_FILE ${dir}/first_${id}.cpp.new ${dir}/first_${id}.cpp ONLY_IF_DIFFERENT)
    target_sources(${target} PRIVATE ${dir}/first_${id}.cpp)
    target_link_libraries(${target} PRIVATE vemi_single_images ${libraries})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    # The page needs one image, the one that starts with start.exe.
    if(EMSCRIPTEN)
      if(file_name STREQUAL "start.exe")
        vemi_web_page(${target})
      else()
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
      endif()
    endif()
  endforeach()
endfunction()
