// Fixed-width records declared once as a table of fields (name, 1-based
// position, width). The same table reads a received record and writes one to
// send: fields are left-aligned, blank-padded and cut to their width, and a
// record that is too short reads as blanks beyond its end.
//
//   constexpr cc::text::FieldSpec kDivision[] = {
//       {"Code", 1, 20}, {"Description", 21, 50}, {"Contact", 71, 20}};
//   static_assert(cc::text::fieldsDoNotOverlap(kDivision));
//   cc::text::FixedRecord request(kDivision, text);
//   QString code = request.trimmed("Code");
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace cc::text {

struct FieldSpec {
    std::string_view name;
    int position; // 1-based
    int width;

    constexpr int end() const { return position + width; } // first position behind the field
};

using FieldLayout = std::span<const FieldSpec>;

// The length of a record of the layout: up to the end of its last field.
constexpr int layoutLength(FieldLayout layout)
{
    int length = 0;
    for (const FieldSpec &f : layout)
        length = f.end() - 1 > length ? f.end() - 1 : length;
    return length;
}

constexpr const FieldSpec *findField(FieldLayout layout, std::string_view name)
{
    for (const FieldSpec &f : layout)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Every field has a name, a position from 1 and a width that is not negative,
// and no name is used twice.
constexpr bool fieldsAreValid(FieldLayout layout)
{
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const FieldSpec &f = layout[i];
        if (f.name.empty() || f.position < 1 || f.width < 0)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (layout[j].name == f.name)
                return false;
    }
    return true;
}

// Valid, and no two fields share a position.
constexpr bool fieldsDoNotOverlap(FieldLayout layout)
{
    if (!fieldsAreValid(layout))
        return false;
    for (std::size_t i = 0; i < layout.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (layout[i].position < layout[j].end() && layout[j].position < layout[i].end())
                return false;
    return true;
}

// Valid, and each field begins where the one before it in the table ends: no
// gap and no overlap.
constexpr bool fieldsAreConsecutive(FieldLayout layout)
{
    if (!fieldsAreValid(layout))
        return false;
    for (std::size_t i = 1; i < layout.size(); ++i)
        if (layout[i].position != layout[i - 1].end())
            return false;
    return true;
}

struct FieldWidth {
    std::string_view name;
    int width;
};

// A layout of fields that follow each other from `firstPosition`:
//   constexpr auto kItem = consecutiveFields({{"Code", 20}, {"Description", 50}});
template <std::size_t N>
constexpr std::array<FieldSpec, N> consecutiveFields(const FieldWidth (&widths)[N], int firstPosition = 1)
{
    std::array<FieldSpec, N> layout{};
    int position = firstPosition;
    for (std::size_t i = 0; i < N; ++i) {
        layout[i] = FieldSpec{widths[i].name, position, widths[i].width};
        position += widths[i].width;
    }
    return layout;
}

// One record of a layout. The layout is not copied: declare layouts as
// constants that outlive the records made from them.
class FixedRecord
{
public:
    // A blank record of the layout's length, to be filled with set().
    explicit FixedRecord(FieldLayout layout);
    // A received record; a shorter text is padded with blanks to the layout's
    // length, a longer one is kept whole.
    FixedRecord(FieldLayout layout, QStringView text);

    // The field's characters, exactly its width (blanks beyond the received text).
    // An unknown name is a programming error and throws std::invalid_argument.
    QString field(std::string_view name) const;
    // The field without blanks at either end.
    QString trimmed(std::string_view name) const;
    // The field read as its leading number (see val()).
    double number(std::string_view name) const;

    // Writes the value left-aligned into the field, blank-padded and cut to the width.
    FixedRecord &set(std::string_view name, QStringView value);

    // Read in place from a record that stays; handed over from a temporary
    // one, so that a reference to a returned record's text holds a text of its own.
    const QString &text() const & { return text_; }
    QString text() && { return std::move(text_); }
    FieldLayout layout() const { return layout_; }

private:
    const FieldSpec &spec(std::string_view name) const;

    FieldLayout layout_;
    QString text_;
};

} // namespace cc::text
