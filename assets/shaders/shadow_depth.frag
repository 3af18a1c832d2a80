// No colour: the depth buffer is the map.
void main() {}
