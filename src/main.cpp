// The program's entry. Until the host lands, it only starts and ends.
int main() { return 0; }
