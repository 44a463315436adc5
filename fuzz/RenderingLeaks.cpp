// Leak report suppressions for fuzz targets that render text through cairo.
// Fontconfig loads its configuration and font list once per process and keeps
// them to the end; the leak check at exit would take that for a leak of the
// first input that drew text and stop the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
