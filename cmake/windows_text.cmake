# A text for Windows, with CR LF line ends: INPUT as it is, or, given GROFF,
# the manual page INPUT rendered as plain ASCII (no bold or underline made by
# overstriking). Run as
#   cmake -DINPUT=<file> -DOUTPUT=<file> [-DGROFF=<groff>] -P windows_text.cmake
if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -Tascii -rW1 -P-c -P-b -P-u "${INPUT}"
                  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
else()
  file(READ "${INPUT}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
