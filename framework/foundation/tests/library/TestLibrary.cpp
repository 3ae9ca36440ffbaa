// A tiny shared object for the loader tests to open: plain C entry points and nothing else.

extern "C" {

int samplerTestAnswer() {
    return 42;
}

int samplerTestAdd(int a, int b) {
    return a + b;
}
}
