// Placeholder entry point; replaced by the content builder's real main.
#include <cstdio>
int main() { std::puts("quellaro-content: not built yet"); return 0; }
