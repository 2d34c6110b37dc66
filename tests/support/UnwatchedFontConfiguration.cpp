// Linked into the fuzz targets and the program that leaks on purpose: before
// anything else, fontconfig loads its configuration while the leak checker
// looks away. fontconfig keeps the parts of a pattern (its element array and
// value lists) by offsets in place of pointers, which the checker cannot
// follow: while the configuration lives, the parts of its patterns seem
// leaked, in every check (those of libFuzzer after an input, too). Seen as
//   Direct leak of 256 byte(s):   malloc <- libfontconfig.so.1 (internal)
//   Indirect leak of 32 byte(s):  calloc <- libfontconfig.so.1 (internal)
// under FcInitLoadConfigAndFonts, which the checker's stack does not reach:
// the library has no frame pointers, so no rule can name it without naming
// the whole library, and that would hide a pattern that the program leaks.
// Patterns made after the configuration, the program's own among them, stay
// watched. (The test binaries need none of this: their application frees the
// configuration before the check at exit.)
#include <fontconfig/fontconfig.h>
#include <sanitizer/lsan_interface.h>

namespace {

[[gnu::constructor]] void LoadFontConfigurationUnwatched() {
    __lsan_disable();
    FcInit();
    __lsan_enable();
}

}  // namespace
