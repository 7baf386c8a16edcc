# CTest labels by area for a GoogleTest binary: `ctest -L fight` runs the fight's tests.
#
# A test's area is the first word of its source file's name (fight_rules_test.cpp: "fight"), some
# words standing for a wider area (RB_TEST_AREA_OF_<word>). Each file's suites, found by their
# TEST, TEST_F, TEST_P and TYPED_TEST lines, are discovered under their file's labels, one
# discovery per set of labels. Files named in SLOW also get "slow". A test in no file's suites (one
# a macro defines) is still discovered, labelled "unsorted", and the test_labels check fails on it.

set(RB_TEST_AREA_OF_core engine)
set(RB_TEST_AREA_OF_animation engine)
set(RB_TEST_AREA_OF_audio engine)
set(RB_TEST_AREA_OF_model engine)
set(RB_TEST_AREA_OF_physics engine)
set(RB_TEST_AREA_OF_app platform)
set(RB_TEST_AREA_OF_desktop platform)

function(rb_labelled_gtests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;SLOW;PROPERTIES" ${ARGN})
  set(groups "")
  set(claimed "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(name "${source}" NAME)
    string(REGEX MATCH "^[a-z0-9]+" word "${name}")
    set(labels "${word}")
    if(DEFINED RB_TEST_AREA_OF_${word})
      set(labels "${RB_TEST_AREA_OF_${word}}")
    endif()
    if(name IN_LIST ARG_SLOW)
      list(APPEND labels slow)
    endif()
    # A group's key is its labels joined by '+' ("render+slow").
    string(REPLACE ";" "+" key "${labels}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      if(NOT suite IN_LIST claimed)
        list(APPEND claimed "${suite}")
        # Value-parameterised suites run as Prefix/Suite.Test/N.
        list(APPEND rb_group_${key} "${suite}.*" "*/${suite}.*")
      endif()
    endforeach()
    if(NOT key IN_LIST groups)
      list(APPEND groups "${key}")
    endif()
  endforeach()

  # The discovered names come in one list per group; a file CTest reads after the discovered tests
  # gives each list its labels (lists of labels cannot pass through the discovery's PROPERTIES).
  set(everyClaimed "")
  set(labelling "")
  set(n 0)
  foreach(key IN LISTS groups)
    if(NOT rb_group_${key})
      continue()
    endif()
    math(EXPR n "${n} + 1")
    list(APPEND everyClaimed ${rb_group_${key}})
    string(REPLACE ";" ":" filter "${rb_group_${key}}")
    string(REPLACE "+" ";" labels "${key}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}" TEST_LIST ${target}_group${n}
                         PROPERTIES ${ARG_PROPERTIES})
    string(APPEND labelling "set_tests_properties(\${${target}_group${n}} PROPERTIES LABELS \"${labels}\")\n")
  endforeach()
  string(REPLACE ";" ":" unclaimed "${everyClaimed}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${unclaimed}" TEST_LIST ${target}_unsorted
                       PROPERTIES ${ARG_PROPERTIES})
  string(APPEND labelling "if(${target}_unsorted)\n"
         "  set_tests_properties(\${${target}_unsorted} PROPERTIES LABELS unsorted)\n"
         "endif()\n")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${file}" "${labelling}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
