# The probe compiles the parser's cue scan and grammar and reads the gate
# headers of both modules; it links neither module.
set(HARBEX_PLANNER_DIR ${CMAKE_SOURCE_DIR}/native/query/services/planner)
target_sources(${HARBEX_MODULE_TARGET} PRIVATE
  ${HARBEX_PLANNER_DIR}/corlith/cues.cpp
  ${HARBEX_PLANNER_DIR}/corlith/grammar.cpp)
target_include_directories(${HARBEX_MODULE_TARGET} PRIVATE ${HARBEX_PLANNER_DIR})
