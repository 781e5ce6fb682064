// A metaclass line ahead of its class, then a string and a comment that contain line-marker text.
metaclass MetaClass Point;
class Point { public: int x, y; void Move(int dx) const; };
void Point::Move(int dx) const { this->x += dx; }
const char* s = "# 12 \"x.cc\""; /* # 3 */
