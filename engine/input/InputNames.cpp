/*
 * Translates keys and pad buttons to names and back through two constant tables, each searched
 * from the front by shared templates. A value without a row gets a fallback word, while an unknown
 * name gives an empty optional. The names are string literals, so the returned pointers stay valid
 * for the whole run.
 */
#include "engine/input/InputNames.h"

namespace kite {
namespace {

struct KeyEntry {
    KeyCode value;
    const char* name;
};

// Back, Other and Unknown have no row, so keyCodeFromName cannot return them. Names must be unique
// within a table, since the first match wins; "left" may also stand in the pad table because the
// two are searched apart.
constexpr KeyEntry kKeys[] = {
    {KeyCode::Escape, "escape"}, {KeyCode::Enter, "enter"}, {KeyCode::Space, "space"}, {KeyCode::Tab, "tab"},
    {KeyCode::BackTab, "backtab"},
    {KeyCode::F11, "f11"},       {KeyCode::Left, "left"},   {KeyCode::Right, "right"}, {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},     {KeyCode::A, "a"},         {KeyCode::B, "b"},         {KeyCode::C, "c"},
    {KeyCode::D, "d"},           {KeyCode::E, "e"},         {KeyCode::F, "f"},         {KeyCode::G, "g"},
    {KeyCode::H, "h"},           {KeyCode::I, "i"},         {KeyCode::J, "j"},         {KeyCode::K, "k"},
    {KeyCode::L, "l"},           {KeyCode::M, "m"},         {KeyCode::N, "n"},         {KeyCode::O, "o"},
    {KeyCode::P, "p"},           {KeyCode::Q, "q"},         {KeyCode::R, "r"},         {KeyCode::S, "s"},
    {KeyCode::T, "t"},           {KeyCode::U, "u"},         {KeyCode::V, "v"},         {KeyCode::W, "w"},
    {KeyCode::X, "x"},           {KeyCode::Y, "y"},         {KeyCode::Z, "z"},
    {KeyCode::Num0, "0"},        {KeyCode::Num1, "1"},      {KeyCode::Num2, "2"},      {KeyCode::Num3, "3"},
    {KeyCode::Num4, "4"},        {KeyCode::Num5, "5"},      {KeyCode::Num6, "6"},      {KeyCode::Num7, "7"},
    {KeyCode::Num8, "8"},        {KeyCode::Num9, "9"},      {KeyCode::Backspace, "backspace"},
};

struct PadEntry {
    PadButton value;
    const char* name;
};

constexpr PadEntry kPadButtons[] = {
    {PadButton::A, "a"},           {PadButton::B, "b"},          {PadButton::X, "x"},
    {PadButton::Y, "y"},           {PadButton::Back, "back"},    {PadButton::Start, "start"},
    {PadButton::Guide, "guide"},   {PadButton::LeftStick, "ls"}, {PadButton::RightStick, "rs"},
    {PadButton::LeftShoulder, "lb"}, {PadButton::RightShoulder, "rb"}, {PadButton::DPadUp, "up"},
    {PadButton::DPadDown, "down"}, {PadButton::DPadLeft, "left"}, {PadButton::DPadRight, "right"},
};

template <class Table, class Value>
const char* nameOf(const Table& table, Value value) {
    for (const auto& e : table)
        if (e.value == value) return e.name;
    return nullptr;
}

// The result type comes from the table's value member, so one template serves both enums. The
// comparison is exact: "left" is found, "Left" is not.
template <class Table>
auto valueOf(const Table& table, const std::string& name) -> std::optional<decltype(table[0].value)> {
    for (const auto& e : table)
        if (name == e.name) return e.value;
    return std::nullopt;
}

// Names come out in table order, so moving a row changes the lists callers get.
template <class Table>
std::vector<std::string> namesOf(const Table& table) {
    std::vector<std::string> names;
    for (const auto& e : table) names.emplace_back(e.name);
    return names;
}

} // namespace

const char* keyName(KeyCode key) {
    if (const char* name = nameOf(kKeys, key)) return name;
    // These two words do not translate back: keyCodeFromName gives an empty optional for both.
    return key == KeyCode::Back ? "back" : "other";
}

std::optional<KeyCode> keyCodeFromName(const std::string& name) { return valueOf(kKeys, name); }

std::vector<std::string> keyNames() { return namesOf(kKeys); }

const char* padButtonName(PadButton button) {
    const char* name = nameOf(kPadButtons, button);
    return name ? name : "?";
}

std::optional<PadButton> padButtonFromName(const std::string& name) { return valueOf(kPadButtons, name); }

std::vector<std::string> padButtonNames() { return namesOf(kPadButtons); }

} // namespace kite
