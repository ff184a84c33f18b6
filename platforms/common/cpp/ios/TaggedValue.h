#pragma once
// The small tagged value the ads and analytics interfaces take in their parameter maps. One template
// serves both modules; each instantiates it with its own tag, so ulqads::Value and ulqanalytics::Value
// are distinct types that never convert into each other.
#include <memory>
#include <string>
#include <utility>

namespace ulqcommon {

template <class Tag>
class TaggedValue {
public:
    // A kind's content never changes after construction, so copies share one object.
    class Type {
    public:
        virtual ~Type() = default;
        virtual int type() const = 0;
        virtual double doubleValue() const { return 0.0; }
        virtual long long intValue() const { return 0; }
        virtual bool boolValue() const { return false; }
        virtual std::string stringValue() const { return {}; }
    };

    class Double final : public Type {
    public:
        explicit Double(double value) : mValue(value) {}
        int type() const override { return 0; }
        double doubleValue() const override { return mValue; }

    private:
        double mValue;
    };

    class LongLong final : public Type {
    public:
        explicit LongLong(long long value) : mValue(value) {}
        int type() const override { return 1; }
        long long intValue() const override { return mValue; }

    private:
        long long mValue;
    };

    class Boolean final : public Type {
    public:
        explicit Boolean(bool value) : mValue(value) {}
        int type() const override { return 2; }
        bool boolValue() const override { return mValue; }

    private:
        bool mValue;
    };

    class String final : public Type {
    public:
        explicit String(std::string value) : mValue(std::move(value)) {}
        int type() const override { return 3; }
        std::string stringValue() const override { return mValue; }

    private:
        std::string mValue;
    };

    class Undefined final : public Type {
    public:
        int type() const override { return 4; }
    };

    TaggedValue() : mType(std::make_shared<Undefined>()) {}
    TaggedValue(bool value) : mType(std::make_shared<Boolean>(value)) {}
    TaggedValue(int value) : mType(std::make_shared<LongLong>(value)) {}
    TaggedValue(long long value) : mType(std::make_shared<LongLong>(value)) {}
    TaggedValue(double value) : mType(std::make_shared<Double>(value)) {}
    TaggedValue(const char* text) : mType(std::make_shared<String>(text ? text : "")) {}
    TaggedValue(const std::string& text) : mType(std::make_shared<String>(text)) {}

    const Type* operator->() const { return mType.get(); }
    const Type& get() const { return *mType; }

private:
    std::shared_ptr<const Type> mType;
};

} // namespace ulqcommon

namespace ulqads {
struct ValueTag;
using Value = ulqcommon::TaggedValue<ValueTag>;
} // namespace ulqads

namespace ulqanalytics {
struct ValueTag;
using Value = ulqcommon::TaggedValue<ValueTag>;
} // namespace ulqanalytics
