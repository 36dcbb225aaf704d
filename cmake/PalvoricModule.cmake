# One static library per module, its sources next to its CMakeLists.txt.
# Modules below app/ link QtCore only: the linker refuses a widget there.
function(palvoric_module name)
    cmake_parse_arguments(M "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${M_DEPENDS})
    # For the check that a module includes only the modules it links (tests/layout/).
    string(JOIN "," depends ${M_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY palvoric_module_links "${name}:${depends}")
endfunction()
