# Runs the test build of qvo1.exe under wine and compares what it wrote with
# a golden file; on a difference the file it got is written beside the
# golden one (NAME.got.EXT) and the test fails.
#   -DRUNNER= -DPREFIX= -DPROGRAM= -DARGS=a;b;c  the run
#   -DGOT=     the file the run writes
#   -DGOLDEN=  the file it must equal
#   -DSKIP_FIRST_LINE=ON  compare after the first line (a job file's job line
#                         carries the path it was saved under)
file(REMOVE ${GOT})
get_filename_component(out ${GOT} DIRECTORY)
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND sh ${RUNNER} ${PREFIX} ${PROGRAM} ${ARGS} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "qvo1-test.exe ended with ${code}")
endif()
if(NOT EXISTS ${GOT})
  message(FATAL_ERROR "the run wrote no ${GOT}")
endif()

get_filename_component(dir ${GOLDEN} DIRECTORY)
get_filename_component(stem ${GOLDEN} NAME_WLE)
get_filename_component(ext ${GOLDEN} LAST_EXT)
set(keep ${dir}/${stem}.got${ext})

if(SKIP_FIRST_LINE)
  file(READ ${GOT} got)
  file(READ ${GOLDEN} want)
  string(FIND "${got}" "\n" a)
  string(FIND "${want}" "\n" b)
  string(SUBSTRING "${got}" ${a} -1 got)
  string(SUBSTRING "${want}" ${b} -1 want)
  if(got STREQUAL want)
    set(differ 0)
  else()
    set(differ 1)
  endif()
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOT} ${GOLDEN} RESULT_VARIABLE differ)
endif()

if(differ)
  file(COPY_FILE ${GOT} ${keep})
  message(FATAL_ERROR "${GOT} differs from ${GOLDEN}; what the run gave is in ${keep}")
endif()
file(REMOVE ${keep})
