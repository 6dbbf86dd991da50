#include <cstdio>

int main() {
    std::puts("Tolvane: the main window is not there yet.");
    return 0;
}
