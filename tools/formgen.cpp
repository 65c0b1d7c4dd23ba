// Writes the main window's form as a C++ table (see formdescription.h) from its Designer
// description, so that a window without Qt builds the same controls from the same file.
//   formgen FORM.ui OUTPUT.h
// It knows the small part of the .ui format the form uses: widgets nested in widgets, their
// geometry, string and number properties, and the tab stops.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Element
{
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<Element>> children;

    const Element *child(const std::string &childName) const
    {
        for (const auto &c : children)
            if (c->name == childName)
                return c.get();
        return nullptr;
    }
};

[[noreturn]] void fail(const std::string &why)
{
    throw std::runtime_error(why);
}

std::string decodeEntities(const std::string &raw)
{
    static const std::map<std::string, char> entities { { "amp", '&' }, { "lt", '<' },
        { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const std::size_t end = raw.find(';', i);
        if (end == std::string::npos)
            fail("unterminated entity");
        const auto found = entities.find(raw.substr(i + 1, end - i - 1));
        if (found == entities.end())
            fail("unknown entity in " + raw);
        out += found->second;
        i = end;
    }
    return out;
}

class Parser
{
public:
    explicit Parser(std::string text)
        : m_text(std::move(text))
    {
    }

    std::unique_ptr<Element> document()
    {
        skipMisc();
        auto root = element();
        skipMisc();
        return root;
    }

private:
    bool startsWith(const char *s) const
    {
        return m_text.compare(m_pos, std::char_traits<char>::length(s), s) == 0;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    void skipPast(const char *end)
    {
        const std::size_t found = m_text.find(end, m_pos);
        if (found == std::string::npos)
            fail(std::string("missing ") + end);
        m_pos = found + std::char_traits<char>::length(end);
    }

    // Declarations and comments between elements.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (startsWith("<?"))
                skipPast("?>");
            else if (startsWith("<!--"))
                skipPast("-->");
            else
                return;
        }
    }

    std::string name()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()
            && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'
                || m_text[m_pos] == '-' || m_text[m_pos] == ':' || m_text[m_pos] == '.'))
            ++m_pos;
        if (m_pos == start)
            fail("name expected at offset " + std::to_string(start));
        return m_text.substr(start, m_pos - start);
    }

    std::unique_ptr<Element> element()
    {
        if (!startsWith("<"))
            fail("element expected at offset " + std::to_string(m_pos));
        ++m_pos;
        auto e = std::make_unique<Element>();
        e->name = name();
        for (;;) {
            skipSpace();
            if (startsWith("/>")) {
                m_pos += 2;
                return e;
            }
            if (startsWith(">")) {
                ++m_pos;
                break;
            }
            const std::string attribute = name();
            skipSpace();
            if (!startsWith("="))
                fail("= expected after " + attribute);
            ++m_pos;
            skipSpace();
            const char quote = m_text[m_pos];
            if (quote != '"' && quote != '\'')
                fail("quoted value expected for " + attribute);
            const std::size_t end = m_text.find(quote, ++m_pos);
            if (end == std::string::npos)
                fail("unterminated value of " + attribute);
            e->attributes[attribute] = decodeEntities(m_text.substr(m_pos, end - m_pos));
            m_pos = end + 1;
        }
        for (;;) {
            const std::size_t next = m_text.find('<', m_pos);
            if (next == std::string::npos)
                fail("unterminated element " + e->name);
            e->text += decodeEntities(m_text.substr(m_pos, next - m_pos));
            m_pos = next;
            if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("</")) {
                m_pos += 2;
                if (name() != e->name)
                    fail("mismatched end of " + e->name);
                skipSpace();
                skipPast(">");
                return e;
            } else {
                e->children.push_back(element());
            }
        }
    }

    std::string m_text;
    std::size_t m_pos = 0;
};

const Element &required(const Element *e, const std::string &what)
{
    if (!e)
        fail("missing " + what);
    return *e;
}

const Element *property(const Element &widget, const std::string &name)
{
    for (const auto &c : widget.children) {
        const auto found = c->attributes.find("name");
        if (c->name == "property" && found != c->attributes.end() && found->second == name)
            return c.get();
    }
    return nullptr;
}

std::string stringProperty(const Element &widget, const std::string &name)
{
    const Element *p = property(widget, name);
    if (!p)
        return {};
    return required(p->child("string"), name + " string").text;
}

int numberProperty(const Element &widget, const std::string &name, int otherwise)
{
    const Element *p = property(widget, name);
    return p ? std::stoi(required(p->child("number"), name + " number").text) : otherwise;
}

struct Geometry
{
    int x, y, width, height;
};

Geometry geometryOf(const Element &widget)
{
    const Element &rect = required(
        required(property(widget, "geometry"), "geometry of " + widget.attributes.at("name"))
            .child("rect"),
        "rect");
    const auto field = [&](const char *n) { return std::stoi(required(rect.child(n), n).text); };
    return { field("x"), field("y"), field("width"), field("height") };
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

// The kind is told by the control's name, which follows the form's naming: ComboBox4 is a list.
std::string kindOf(const std::string &name)
{
    static const std::pair<const char *, const char *> prefixes[]
        = { { "Image", "Image" }, { "Panel", "Panel" }, { "ComboBox", "List" },
              { "StaticText", "StaticText" }, { "SpinEdit", "SpinEdit" }, { "Label", "Label" } };
    for (const auto &[prefix, kind] : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return std::string("ControlKind::") + kind;
    fail("no control kind for " + name);
}

std::string itemsOf(const Element &widget)
{
    const std::string table = stringProperty(widget, "bandTable");
    if (table.empty())
        return "ListItems::None";
    static const std::map<std::string, std::string> tables { { "DigitColors", "Digits" },
        { "MultiplierColors", "Multipliers" }, { "ToleranceColors", "Tolerances" } };
    const auto found = tables.find(table);
    if (found == tables.end())
        fail("unknown band table " + table);
    return "ListItems::" + found->second;
}

struct Writer
{
    std::vector<std::string> tabStops;
    std::ostringstream rows;
    int count = 0;

    void controls(const Element &parentWidget, int parent)
    {
        for (const auto &c : parentWidget.children) {
            if (c->name != "widget")
                continue;
            const Element &w = *c;
            const std::string name = w.attributes.at("name");
            const Geometry g = geometryOf(w);
            int tabOrder = -1;
            for (std::size_t i = 0; i < tabStops.size(); ++i)
                if (tabStops[i] == name)
                    tabOrder = int(i);
            rows << "    { " << literal(name) << ", " << kindOf(name) << ", " << parent << ", "
                 << g.x << ", " << g.y << ", " << g.width << ", " << g.height << ",\n        "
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

std::string generate(const Element &ui, const std::string &source)
{
    const Element &window = required(ui.child("widget"), "top-level widget");
    Writer writer;
    if (const Element *stops = ui.child("tabstops"))
        for (const auto &s : stops->children)
            writer.tabStops.push_back(s->text);
    writer.controls(window, -1);
    const Geometry g = geometryOf(window);

    std::ostringstream out;
    out << "// Generated by formgen from " << source << "; do not edit.\n"
        << "#pragma once\n\n#include \"form/formdescription.h\"\n\n"
        << "inline constexpr FormWindow MainFormWindow { "
        << literal(stringProperty(window, "windowTitle")) << ", " << g.x << ", " << g.y << ", "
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
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            fail(std::string("cannot read ") + argv[1]);
        std::stringstream text;
        text << in.rdbuf();
        const auto ui = Parser(text.str()).document();
        if (ui->name != "ui")
            fail("not a Designer form");
        const std::string source = argv[1];
        const std::string generated = generate(*ui, source.substr(source.find_last_of("/\\") + 1));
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
