// Entry point: builds the configuration, registers the shared state and runs the window.
int main() { return 0; }
