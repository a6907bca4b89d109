// Linked with every object of the services library and nothing else of the program (see
// tests/CMakeLists.txt): the link itself is the check, the program only has to start.
int main()
{
    return 0;
}
