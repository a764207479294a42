# Build step: writes OUTPUT as SOURCE with CRLF line ends (cmake -DSOURCE=... -DOUTPUT=... -P).
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
