#pragma once

// Binary PPM, 8 bits a channel, as ImageMagick writes it: how the photo checks and the photo
// benchmark read photos without an image library.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <istream>
#include <string>
#include <vector>

struct PpmImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // R, G, B, rows top to bottom, no padding
};

inline bool ReadPpm(const std::string &path, PpmImage &image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic;
    auto skipComments = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string line;
            std::getline(in, line);
            in >> std::ws;
        }
    };
    skipComments();
    in >> image.width;
    skipComments();
    in >> image.height;
    skipComments();
    in >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return false;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    in.read(reinterpret_cast<char *>(image.pixels.data()), std::streamsize(image.pixels.size()));
    return bool(in);
}
