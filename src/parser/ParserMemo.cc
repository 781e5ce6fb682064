/*
 * Remembers parse findings in hash tables keyed by the address of a token in the text, so the text
 * must stay in place while entries are in use. Groups, balanced lists, angle lists and readings
 * lie in their tables directly; template argument lists lie in a vector that a table indexes.
 * Errors and failed lists are kept in order in vectors of their own, linked to readings by error
 * numbers and ticks. Every setter raises noted_, which lets Clear return at once when nothing was
 * recorded.
 */
#include "parser/ParserMemo.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kestrum {

namespace {

// A reading's key: its position, kind and the parser's state in one word.
std::uint64_t Key(const char* pos, int reading, bool inTemplateArgValue)
{
    // The low six bits hold the state flag and the reading, which must therefore stay below 32.
    // Reading 13 with the flag set gives 27, so different readings at one position never share a
    // key.
    return (std::uint64_t(reinterpret_cast<std::uintptr_t>(pos)) << 6)
        | std::uint64_t(reading << 1) | (inTemplateArgValue ? 1u : 0u);
}

std::uint64_t Key(const char* pos)
{
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(pos));
}

// Values by key, in open addressing with linear probing: the parser asks at
// nearly every construct, so a lookup must cost little more than a
// multiplication. A pointer to a value is valid until the next Put, Set or
// Clear.
template <typename Value>
class Table {
    struct Slot {
        // Round 0 marks a slot never used, since round_ starts at 1 and Clear does not leave it at
        // 0.
        Slot() : round(0), key(0), value() {}
        unsigned round;
        std::uint64_t key;
        Value value;
    };

public:
    Table() : used_(0), round_(1), mask_(0), shift_(64) {}

    const Value* Find(std::uint64_t key) const
    {
        // Besides saving time, this keeps the probe off a table without slots, where there is
        // nothing to index.
        if (used_ == 0)
            return nullptr;
        // The probe ends because SlotOf keeps at least half of the slots free.
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.round != round_)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }

    Value& Put(std::uint64_t key, const Value& value)
    {
        Slot& slot = SlotOf(key, true);
        slot.value = value;
        return slot.value;
    }
    // The value of key, made anew when there is none.
    Value& Set(std::uint64_t key) { return SlotOf(key, false).value; }

    // Empties the table: the slots of earlier rounds count as free. A
    // table that grew large, or any with release, gives its room back.
    void Clear(bool release)
    {
        // Advancing the round frees all slots without touching them. When the counter wraps to 0,
        // old slots could match a round again, so the table is built afresh. Reset leaves used_
        // alone, hence the assignment at the end.
        if (release || slots_.size() > LargeSize)
            Reset(0);
        else if (used_ != 0 && ++round_ == 0)
            Reset(SmallSize);
        used_ = 0;
    }

private:
    static const std::size_t SmallSize = 256;
    static const std::size_t LargeSize = 8192;

    std::size_t Home(std::uint64_t key) const
    {
        // The top bits of the product pick the slot: with 256 slots shift_ is 56, which leaves
        // eight bits. There must be slots, as a shift by 64 is undefined.
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    // The slot of key, taken when there is none, its value made anew unless
    // it is written at once.
    Slot& SlotOf(std::uint64_t key, bool written)
    {
        // Growth is checked before the key is looked up, so even replacing a value can move the
        // slots. With 256 slots, the call made when 128 are used doubles the table.
        if (slots_.empty())
            Reset(SmallSize);
        else if (2 * (used_ + 1) > slots_.size())
            Grow();
        std::size_t i = Home(key);
        while (slots_[i].round == round_ && slots_[i].key != key)
            i = (i + 1) & mask_;
        Slot& slot = slots_[i];
        if (slot.round != round_) {
            slot.round = round_;
            slot.key = key;
            // A slot from an earlier round still holds its old value, which Set must not hand out.
            if (!written)
                slot.value = Value();
            ++used_;
        }
        return slot;
    }

    // Fresh slots, size of them (a power of two, or none).
    void Reset(std::size_t size)
    {
        std::vector<Slot>(size).swap(slots_);
        mask_ = size == 0 ? 0 : size - 1;
        shift_ = 64;
        for (std::size_t n = size; n > 1; n /= 2)
            --shift_;
        round_ = 1;
    }

    void Grow()
    {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        // Twice the slots need one more bit of the hash. Every current entry is then placed again
        // by its new home; the keys are distinct, so only a free slot is sought, and used_ stays
        // as it is.
        --shift_;
        for (const Slot& slot : old) {
            if (slot.round != round_)
                continue;
            std::size_t i = Home(slot.key);
            while (slots_[i].round == round_)
                i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_;
    // The slots in use are those of the current round.
    unsigned round_;
    std::size_t mask_;
    int shift_;
};

}

struct ParserMemo::Tables {
    Table<Group> groups;
    Table<Balanced> balanced;
    Table<Angles> angles;
    Table<Result> readings;
    // The template argument lists, by their index in templateArgs plus one.
    Table<std::size_t> templateArgIndex;
    std::vector<TemplateArgs> templateArgs;
    std::vector<std::pair<SourceLocation, std::string>> errors;
    struct FailedList {
        unsigned started;
        unsigned ended;
        unsigned errorsFrom;
        unsigned errorsTo;
    };
    std::vector<FailedList> failedLists;
};

ParserMemo::ParserMemo()
    : noClosingBraceFrom(nullptr), kept(0), errors_(0), clock_(0), noted_(false),
      tables_(new Tables)
{
    for (unsigned& held : held_)
        held = 0;
}

ParserMemo::~ParserMemo()
{
    // Tables is complete only in this file, so the deletion has to be here.
    delete tables_;
}

const ParserMemo::Group* ParserMemo::FindGroup(const char* pos) const
{
    return tables_->groups.Find(Key(pos));
}

const ParserMemo::Group& ParserMemo::SetGroup(const char* pos, const Group& group)
{
    noted_ = true;
    return tables_->groups.Put(Key(pos), group);
}

const ParserMemo::Balanced* ParserMemo::FindBalanced(const char* pos) const
{
    return tables_->balanced.Find(Key(pos));
}

void ParserMemo::SetBalanced(const char* pos, const Balanced& list)
{
    noted_ = true;
    tables_->balanced.Put(Key(pos), list);
}

const ParserMemo::Angles* ParserMemo::FindAngles(const char* pos) const
{
    return tables_->angles.Find(Key(pos));
}

void ParserMemo::SetAngles(const char* pos, const Angles& list)
{
    noted_ = true;
    tables_->angles.Put(Key(pos), list);
}

const ParserMemo::Result* ParserMemo::FindReading(const char* pos, int reading,
                                                  bool inTemplateArgValue) const
{
    return tables_->readings.Find(Key(pos, reading, inTemplateArgValue));
}

void ParserMemo::SetReading(const char* pos, int reading, bool inTemplateArgValue,
                            const Result& result)
{
    noted_ = true;
    tables_->readings.Put(Key(pos, reading, inTemplateArgValue), result);
    // Counts recordings, replacements included; Holds only asks whether it is zero.
    ++held_[reading];
}

const ParserMemo::TemplateArgs* ParserMemo::FindTemplateArgs(const char* pos,
                                                             bool inTemplateArgValue) const
{
    const std::size_t* index =
        tables_->templateArgIndex.Find(Key(pos, kTemplateArgs, inTemplateArgValue));
    return index == nullptr ? nullptr : &tables_->templateArgs[*index - 1];
}

ParserMemo::TemplateArgs& ParserMemo::SetTemplateArgs(const char* pos, bool inTemplateArgValue)
{
    noted_ = true;
    std::size_t& index = tables_->templateArgIndex.Set(Key(pos, kTemplateArgs, inTemplateArgValue));
    // A new entry starts at 0, which is why indices are stored plus one. An existing entry is
    // returned with its old contents, for the caller to overwrite.
    if (index == 0) {
        tables_->templateArgs.push_back(TemplateArgs());
        index = tables_->templateArgs.size();
    }
    ++held_[kTemplateArgs];
    return tables_->templateArgs[index - 1];
}

void ParserMemo::NoteError(const SourceLocation& where, const std::string& text)
{
    noted_ = true;
    tables_->errors.push_back(std::make_pair(where, text));
    ++errors_;
}

void ParserMemo::NoteFailedList(unsigned started, unsigned ended, unsigned errorsFrom)
{
    // A list that reported no errors has nothing to be left out later, so it is not kept.
    if (errorsFrom == errors_)
        return;
    noted_ = true;
    Tables::FailedList list = {started, ended, errorsFrom, errors_};
    tables_->failedLists.push_back(list);
}

bool ParserMemo::ErrorInFailedList(unsigned i, unsigned started, unsigned ended) const
{
    // A list lies inside the reading when its ticks do: for a reading from 4 to 9, a list from 5
    // to 6 counts and one from 2 to 3 does not. The error range excludes its end, so 3 to 5 covers
    // errors 3 and 4.
    for (const Tables::FailedList& list : tables_->failedLists)
        if (started <= list.started && list.ended <= ended && list.errorsFrom <= i
            && i < list.errorsTo)
            return true;
    return false;
}

const SourceLocation& ParserMemo::ErrorWhere(unsigned i) const
{
    return tables_->errors[i].first;
}

const std::string& ParserMemo::ErrorText(unsigned i) const
{
    return tables_->errors[i].second;
}

void ParserMemo::Clear(bool release)
{
    // A release goes on even with nothing noted, since the tables may still hold room from earlier
    // rounds.
    if (!release && !noted_)
        return;
    noted_ = false;
    tables_->groups.Clear(release);
    tables_->balanced.Clear(release);
    tables_->angles.Clear(release);
    tables_->readings.Clear(release);
    tables_->templateArgIndex.Clear(release);
    if (release || tables_->templateArgs.capacity() > 1024)
        std::vector<TemplateArgs>().swap(tables_->templateArgs);
    else
        tables_->templateArgs.clear();
    if (release)
        std::vector<std::pair<SourceLocation, std::string>>().swap(tables_->errors);
    else
        tables_->errors.clear();
    tables_->failedLists.clear();
    // Error numbers and ticks can restart because the readings and failed lists that refer to them
    // are gone too.
    errors_ = 0;
    clock_ = 0;
    for (unsigned& held : held_)
        held = 0;
}

}
