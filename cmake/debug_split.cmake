# The shipped modules carry no debug sections: the debug information goes
# into <module>.debug beside each one, which the module names through a debug
# link, so that a crash can still be read.
find_program(KOVERT_OBJCOPY ${KOVERT_TRIPLE}-objcopy REQUIRED)
function(kovert_split_debug target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KOVERT_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${KOVERT_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
