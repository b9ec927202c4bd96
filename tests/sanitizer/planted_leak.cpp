// Loses memory in its own code, as the program might: under the leak suppressions, which name
// the system's GL libraries, its leak must still be reported, so that they never hide the
// program's own.
#include <cstring>

namespace {

__attribute__((noinline)) void loseMemory()
{
    char* lost = new char[4096];
    std::memset(lost, 1, 4096);
}

}  // namespace

int main()
{
    loseMemory();
    return 0;
}
