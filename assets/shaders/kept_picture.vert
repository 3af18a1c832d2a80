// A kept picture of the screen drawn back into the same place: rectangles in screen pixels,
// origin bottom-left.
layout(location = 0) in vec2 aPosition;

uniform vec2 uScreenSize;

void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
