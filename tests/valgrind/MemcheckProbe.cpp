// A program with one leak and one read past the end of a heap block, so that the memcheck
// test can show that both are caught and laid at the project's door.
#include <cstdlib>
#include <cstring>

char* volatile lastBlock;

int main(int argc, char**)
{
    lastBlock = static_cast<char*>(std::malloc(24));
    lastBlock = nullptr;  // the block is lost

    char* block = static_cast<char*>(std::malloc(8));
    std::memset(block, 1, 8);
    const volatile char past = block[7 + argc];  // one byte past the end: argc is 1
    std::free(block);
    return past == 1 ? 0 : 0;
}
