# Runs a script through the real windows of the test build of qvo1.exe and
# checks that it ran to its end and left the screenshots it names:
#   -DRUNNER= -DPREFIX= -DPROGRAM= -DARGS=a;b;c -DOUT=folder -DEXPECT=name;name
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND sh ${RUNNER} ${PREFIX} ${PROGRAM} ${ARGS} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "qvo1-test.exe ended with ${code}")
endif()
find_program(CONVERT convert)
foreach(name ${EXPECT})
  if(NOT EXISTS ${OUT}/${name}.bmp)
    message(FATAL_ERROR "no screenshot ${OUT}/${name}.bmp")
  endif()
  # PNG as well, for a person to look at.
  if(CONVERT)
    execute_process(COMMAND ${CONVERT} ${OUT}/${name}.bmp ${OUT}/${name}.png)
  endif()
endforeach()
