#pragma once

// A cell of the board. Built from floats by rounding half up, so a local
// position anywhere inside a cell names that cell (cells are centred on
// whole numbers).

#include <cmath>

#include <nlohmann/json.hpp>

struct Point
{
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int x_, int y_) : x(x_), y(y_) {}
    Point(float fx, float fy) : x(int(std::floor(fx + 0.5f))), y(int(std::floor(fy + 0.5f))) {}

    static constexpr Point zero() { return {0, 0}; }

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Point&) const = default;

    nlohmann::ordered_json ToJson() const { return {{"x", x}, {"y", y}}; }
    void Serialize(const nlohmann::json& jd)
    {
        x = jd.at("x").get<int>();
        y = jd.at("y").get<int>();
    }
};
