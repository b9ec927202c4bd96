// Preloaded into sanitizer runs: a dlclose that keeps every library loaded, so that a leak report
// at exit can still name the library that allocated, and be suppressed by that name.
extern "C" int dlclose(void*) { return 0; }
