// Platform: the services the game takes from the outside world, handed to the
// application at start. A backend fills what it offers; the game checks for null where a
// service is optional.
#pragma once

#include <string>

class Clock;
class WallClock;
class Window;
class EventPump;
class Fonts;
class DisplayModes;
class ImageDecoder;
class DialogHost;
class AudioDevice;
class WaveDecoder;
class MediaSystem;

struct Platform {
    Clock* clock = nullptr;
    WallClock* wall_clock = nullptr;
    Window* window = nullptr;
    EventPump* events = nullptr;
    Fonts* fonts = nullptr;
    DisplayModes* display = nullptr;
    ImageDecoder* image_decoder = nullptr;  // system images (BMP, JPEG, GIF); optional
    DialogHost* dialogs = nullptr;          // modal dialogs; optional
    AudioDevice* audio = nullptr;           // sound output; optional (null: silent)
    WaveDecoder* wave_decoder = nullptr;    // compressed WAVE sounds; optional (null: PCM only)
    MediaSystem* media = nullptr;           // music files; null: the media layer cannot be made
};
