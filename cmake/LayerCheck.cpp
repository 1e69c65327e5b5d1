// Linked with one layer's whole library and only the layers it may use: the link fails when the
// layer calls into one it must not know.
int main() {
    return 0;
}
