#pragma once

// A drawing-plane point, also used as a 2-D vector. Equality is exact: the
// crosshair finder relies on bit-exact comparisons, never on a tolerance.
struct Point {
    double x = 0.0;
    double y = 0.0;

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}

    friend constexpr bool operator==(const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; }
    friend constexpr Point operator*(const Point& p, double s) { return Point(p.x * s, p.y * s); }
    friend constexpr Point operator-(const Point& p, const Point& q) { return Point(p.x - q.x, p.y - q.y); }
    friend constexpr Point operator+(const Point& p, const Point& q) { return Point(p.x + q.x, p.y + q.y); }
};
