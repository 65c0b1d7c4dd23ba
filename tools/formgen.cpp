// Writes the main window's form as a C++ table (see formdescription.h) from its Designer
// description, so that a window without Qt builds the same controls from the same file.
//   formgen FORM.ui OUTPUT.h
// The .ui stays the form's one description, edited in Designer and read by uic for the Qt
// window; this reads it with pugixml, from Debian, rather than keeping a hand-written copy of
// the form for the Win32 window, whose every place and text would need holding equal to it.

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &why)
{
    throw std::runtime_error(why);
}

std::string nameOf(const pugi::xml_node &widget)
{
    return widget.attribute("name").value();
}

pugi::xml_node property(const pugi::xml_node &widget, const char *name)
{
    return widget.find_child_by_attribute("property", "name", name);
}

pugi::xml_node required(const pugi::xml_node &node, const std::string &what)
{
    if (!node)
        fail("missing " + what);
    return node;
}

std::string stringProperty(const pugi::xml_node &widget, const char *name)
{
    const pugi::xml_node p = property(widget, name);
    if (!p)
        return {};
    return required(p.child("string"), std::string(name) + " string of " + nameOf(widget))
        .text()
        .get();
}

int number(const pugi::xml_node &node, const std::string &what)
{
    const pugi::xml_text text = required(node, what).text();
    try {
        std::size_t end = 0;
        const std::string digits = text.get();
        const int value = std::stoi(digits, &end);
        if (end == digits.size())
            return value;
    } catch (const std::logic_error &) {
    }
    fail(what + " is no number: " + text.get());
}

int numberProperty(const pugi::xml_node &widget, const char *name, int otherwise)
{
    const pugi::xml_node p = property(widget, name);
    return p ? number(p.child("number"), std::string(name) + " of " + nameOf(widget)) : otherwise;
}

struct Geometry
{
    int x, y, width, height;
};

Geometry rectOf(const pugi::xml_node &rect, const std::string &what)
{
    const auto field = [&](const char *n) { return number(rect.child(n), what + ' ' + n); };
    return { field("x"), field("y"), field("width"), field("height") };
}

Geometry geometryOf(const pugi::xml_node &widget)
{
    const std::string what = "geometry of " + nameOf(widget);
    return rectOf(required(property(widget, "geometry"), what).child("rect"), what);
}

// The C++ literal of a UTF-8 text; the sources are UTF-8, so the letters stay readable.
std::string literal(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

bool hasFlag(const pugi::xml_node &widget, const char *name, const std::string &flag)
{
    const std::string flags = property(widget, name).child("set").text().get();
    std::size_t at = 0;
    while (at <= flags.size()) {
        const std::size_t end = std::min(flags.find('|', at), flags.size());
        std::string one = flags.substr(at, end - at);
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (one == flag)
            return true;
        at = end + 1;
    }
    return false;
}

// The kind follows the control's class. Labels come as two: a caption, and the line whose text
// the user can select, which the Win32 window sizes to its text and lets the pointer reach.
std::string kindOf(const pugi::xml_node &widget)
{
    const std::string type = widget.attribute("class").value();
    const char *kind = nullptr;
    if (type == "TImage")
        kind = "Image";
    else if (type == "QFrame")
        kind = "Panel";
    else if (type == "QComboBox")
        kind = "List";
    else if (type == "TSpinEdit")
        kind = "SpinEdit";
    else if (type == "QLabel")
        kind = hasFlag(widget, "textInteractionFlags", "Qt::TextSelectableByMouse") ? "Label"
                                                                                    : "StaticText";
    if (!kind)
        fail("no control kind for " + nameOf(widget) + " of class " + type);
    return std::string("ControlKind::") + kind;
}

// ListItems has a value named for each band table, so a name of no table does not compile.
std::string itemsOf(const pugi::xml_node &widget)
{
    const std::string table = stringProperty(widget, "bandTable");
    if (table.empty())
        return "ListItems::None";
    for (char c : table)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            fail("band table of " + nameOf(widget) + " is no name: " + table);
    return "ListItems::" + table;
}

struct Writer
{
    std::vector<std::string> tabStops;
    std::ostringstream rows;
    int count = 0;

    void controls(const pugi::xml_node &parentWidget, int parent)
    {
        for (const pugi::xml_node &w : parentWidget.children("widget")) {
            const std::string name = nameOf(w);
            const Geometry g = geometryOf(w);
            int tabOrder = -1;
            for (std::size_t i = 0; i < tabStops.size(); ++i)
                if (tabStops[i] == name)
                    tabOrder = int(i);
            rows << "    { " << literal(name) << ", " << kindOf(w) << ", " << parent << ", " << g.x
                 << ", " << g.y << ", " << g.width << ", " << g.height << ",\n        "
                 << literal(stringProperty(w, "text")) << ",\n        "
                 << literal(stringProperty(w, "accessibleName")) << ",\n        "
                 << literal(stringProperty(w, "accessibleDescription")) << ",\n        " << tabOrder
                 << ", " << itemsOf(w) << ", " << numberProperty(w, "minValue", 0) << ", "
                 << numberProperty(w, "maxValue", 0) << ", " << numberProperty(w, "value", 0)
                 << " },\n";
            const int self = count++;
            controls(w, self);
        }
    }
};

std::string generate(const pugi::xml_node &ui, const std::string &source)
{
    const pugi::xml_node window = required(ui.child("widget"), "top-level widget");
    Writer writer;
    for (const pugi::xml_node &stop : ui.child("tabstops").children("tabstop"))
        writer.tabStops.push_back(stop.text().get());
    writer.controls(window, -1);
    const Geometry g = geometryOf(window);
    // uic drops a window's own place, so the form gives it as a property the Qt window reads.
    const pugi::xml_node openAt
        = required(property(window, "openAt"), "openAt of " + nameOf(window)).child("point");
    const int left = number(openAt.child("x"), "openAt x");
    const int top = number(openAt.child("y"), "openAt y");

    std::ostringstream out;
    out << "// Generated by formgen from " << source << "; do not edit.\n"
        << "#pragma once\n\n#include \"form/formdescription.h\"\n\n"
        << "inline constexpr FormWindow MainFormWindow { "
        << literal(stringProperty(window, "windowTitle")) << ", " << left << ", " << top << ", "
        << g.width << ", " << g.height << " };\n\n"
        << "inline constexpr FormControl MainFormControls[] = {\n"
        << writer.rows.str() << "};\n";
    return out.str();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: formgen FORM.ui OUTPUT.h\n";
        return 2;
    }
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_file(argv[1]);
        if (!parsed)
            fail(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
        const pugi::xml_node ui = document.child("ui");
        if (!ui)
            fail("not a Designer form");
        const std::string source = argv[1];
        const std::string generated = generate(ui, source.substr(source.find_last_of("/\\") + 1));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << generated;
        if (!out)
            fail(std::string("cannot write ") + argv[2]);
    } catch (const std::exception &error) {
        std::cerr << "formgen: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
