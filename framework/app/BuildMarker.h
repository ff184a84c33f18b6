#pragma once

// The build marker the executable carries: eight decimal digits, then this
// text, 80 characters in all. As compiled the digits are all "0" (no build
// number, no date); tools/buildstamp writes the build's number over the
// digits and its date, ended by a NUL, over the start of the text in the
// linked executable.
#define VILO_BUILD_MARKER_DIGITS "00000000"
#define VILO_BUILD_MARKER_TEXT "VILO-BUILD-INFO-MARKER: build number and date are stamped here. --------"
