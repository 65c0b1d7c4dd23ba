# Run by cpack once the files are staged, before each package is made from them: the packages
# then hold the same bytes whenever and wherever the same source is packed. The release time is
# SOURCE_DATE_EPOCH if set, else the last commit's time, else a fixed date, to the even second.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${CPACK_RESISTOR_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT epoch MATCHES "^[0-9]+$")
        set(epoch 946684800) # 2000-01-01 00:00 UTC
    endif()
endif()
# To the even second: the installer keeps file times as DOS does, to two seconds.
math(EXPR epoch "${epoch} / 2 * 2")
# CPack's ZIP writer gives every entry this time, as modified, accessed and changed; it would
# otherwise take the change time, which no one can set, from the staged file.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# A ZIP entry's DOS time is local time: in UTC it is the same in every zone.
set(ENV{TZ} UTC)
# makensis keeps each file's modification time.
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d @${epoch} {} +
    COMMAND_ERROR_IS_FATAL ANY)
