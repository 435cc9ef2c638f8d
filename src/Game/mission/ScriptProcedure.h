#pragma once

#include <string>

class CTrigger;
class TiXmlElement;

// One condition or effect of a level trigger, built from a "Proc" element of
// a trigger file and named by its "type" attribute. Parameters are read once
// when the trigger loads; Execute runs at every evaluation of the trigger.
// Execute answers "true" when the procedure holds (effects do their work and
// always hold); any other text means it does not.
//
// The shared reading of parameters: each is a child element of the "Proc"
// whose text is the value, only the first of a name counts, and a missing
// or empty one keeps the default. Flags are true exactly for "true"; whole
// numbers and decimals take the number at the start of the text (0 when
// there is none).
//
// Owned by its trigger's list (or by its "Or"); main thread only.
class CScriptProcedure
{
public:
    explicit CScriptProcedure(CTrigger& trigger) : m_trigger(trigger) {}
    virtual ~CScriptProcedure() = default;
    CScriptProcedure(const CScriptProcedure&) = delete;
    CScriptProcedure& operator=(const CScriptProcedure&) = delete;

    // The base reads "type"; a subclass reads its own parameters after it.
    virtual void LoadFromXML(const TiXmlElement* element);
    // ms: the time the trigger's evaluation covers.
    virtual std::string Execute(int ms) = 0;

    const std::string& GetType() const { return m_type; }
    CTrigger& GetTrigger() const { return m_trigger; }

protected:
    // The entity name a procedure acts on: the trigger's value under binding
    // when binding is set, the id otherwise.
    std::string ResolveEntityName(const std::string& id, const std::string& binding) const;

    CTrigger& m_trigger;
    std::string m_type;
};

// A new procedure of the element's "type" (exact case), loaded; null when the
// type is missing or names no procedure (the caller decides what that means).
CScriptProcedure* CreateScriptProcedure(CTrigger& trigger, const TiXmlElement* element);

// --- parameter readers -------------------------------------------------------
// Each leaves value alone when the child element is missing or empty.
void ReadProcText(const TiXmlElement* proc, const char* name, std::string& value);
void ReadProcFlag(const TiXmlElement* proc, const char* name, bool& value);
void ReadProcInt(const TiXmlElement* proc, const char* name, int& value);
void ReadProcFloat(const TiXmlElement* proc, const char* name, float& value);
// The number at the start of a text, 0 when there is none.
int LeadingInt(const char* text);
float LeadingFloat(const char* text);
// The decimal number at the start of a text: blanks skipped, an optional
// sign, digits with an optional point and fraction, an optional exponent.
// False, value untouched, when the text does not begin with one; "0x10"
// reads 0, "inf" and "nan" nothing. Beyond a float's range it reads the
// largest float of its sign, so no file makes an infinite rate.
bool LeadingDecimal(const char* text, float& value);

// "true" / "false", the two answers of a procedure.
inline std::string ProcResult(bool holds)
{
    return holds ? "true" : "false";
}
