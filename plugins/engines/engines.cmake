# vantor_add_engine_module(<name>): plugins/engines/<name>/<name>Module.cpp is the module, every
# other source there its engine and search.
function(vantor_add_engine_module name)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(REMOVE_ITEM sources ${dir}/${name}Module.cpp)
  add_library(${name}Search STATIC ${sources})
  target_link_libraries(${name}Search PUBLIC VantorEngineCommon)
  set_target_properties(${name}Search PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  vantor_add_module(${name} SOURCES ${dir}/${name}Module.cpp LIBS ${name}Search)
endfunction()
