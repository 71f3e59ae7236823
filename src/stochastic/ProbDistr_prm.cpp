/*
 * Turns text such as "Normal(0,1)" into a class name and a parameter vector, checks them, and
 * creates the matching distribution through a registry keyed by class name. scan cuts the text
 * into name and list, lets a number set read the list, and runs the checks on local values before
 * it stores anything. create completes the name and hands this object to the registry, so the
 * distribution reads its parameters from here. print writes a form that scan can read back.
 */
#include "stochastic/ProbDistr_prm.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Registry.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/NumberText.h"
#include "stochastic/ProbDistr.h"
#include "templates/SetOfNo.h"
#include "templates/VecSimple.templates.h"

namespace {

using ProbDistrRegistry = Registry<ProbDistr, ProbDistr_prm>;

// Built on first use, so it does not depend on the order in which static objects of different
// sources are initialised. A new distribution needs a line here, and also its name in wrongCount
// and impossibleValues, which let names they don't know pass unchecked.
const ProbDistrRegistry& probDistrRegistry() {
  static const ProbDistrRegistry table{
      ProbDistrRegistry::lineWithoutEmpty<NormalDistr>("NormalDistr"),
      ProbDistrRegistry::lineWithoutEmpty<LogNormalDistr>("LogNormalDistr"),
      ProbDistrRegistry::lineWithoutEmpty<UniformDistr>("UniformDistr"),
      ProbDistrRegistry::lineWithoutEmpty<DetermDistr>("DetermDistr")};
  return table;
}

std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos)
    return "";
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// The name with "Distr" appended when it lacks it.
String withDistr(const String& name) {
  const std::string n = name.c_str();
  // The search accepts "Distr" anywhere in the name, not just at its end. "Normal" becomes
  // "NormalDistr", and a completed name comes back unchanged, so applying this twice does no harm.
  return n.find("Distr") == std::string::npos ? String((n + "Distr").c_str()) : name;
}

// The list without the blanks beside its delimiters ("( 1, 0.5 )" becomes "(1,0.5)"); a blank
// between two numbers stays and is refused by the number reader.
std::string withoutBlanks(const std::string& list) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!blank(list[i])) {
      out += list[i];
      continue;
    }
    std::size_t j = i;
    while (j < list.size() && blank(list[j]))
      ++j;
    const bool afterDelimiter =
        out.empty() || std::string("(,[:").find(out.back()) != std::string::npos;
    const bool beforeDelimiter =
        j == list.size() || std::string(",)]:").find(list[j]) != std::string::npos;
    // A run of blanks with no delimiter on either side shrinks to one space: "( 1   2 )" becomes
    // "(1 2)", which keeps two numbers from merging into 12.
    if (!afterDelimiter && !beforeDelimiter)
      out += ' ';
    // The loop's own increment then lands on j, the first character after the run.
    i = j - 1;
  }
  return out;
}

// What is wrong with the number of parameters of a distribution of the family, "" when nothing.
String wrongCount(const String& classname, const VecSimple_double& parameters) {
  const std::string name = classname.c_str();
  const int n = parameters.size();
  if ((name == "UniformDistr" || name == "NormalDistr" || name == "LogNormalDistr") && n != 2)
    return aform("%s expects 2 parameters", classname.c_str());
  if (name == "DetermDistr" && n != 1)
    return aform("%s expects 1 parameter", classname.c_str());
  return "";
}

// What makes the parameters (as many as the class needs) impossible for the class, "" when nothing.
String impossibleValues(const String& classname, const VecSimple_double& parameters) {
  // Call this only after wrongCount has returned "", since the branches below read parameters(2)
  // without looking at the size.
  const std::string name = classname.c_str();
  for (int i = 1; i <= parameters.size(); ++i)
    if (!std::isfinite(parameters(i)))
      return aform("parameter %d is not a finite number", i);
  if (name == "UniformDistr") {
    const double a = parameters(1), b = parameters(2);
    if (!(a < b))
      return aform("the lower end %g is not below the upper end %g", a, b);
    // Two finite ends can still have an infinite difference: -1e308 and 1e308 are 2e308 apart,
    // beyond the range of a double, and the density divides by this length.
    if (!std::isfinite(b - a))
      return aform("the interval [%g,%g] is too long to measure", a, b);
  } else if (name == "NormalDistr") {
    if (!(parameters(2) > 0))
      return aform("the standard deviation %g is not positive", parameters(2));
  } else if (name == "LogNormalDistr") {
    const double E = parameters(1), SD = parameters(2);
    if (!(E > 0))
      return aform("the mean %g of a log-normal variable is not positive", E);
    if (!(SD > 0))
      return aform("the standard deviation %g is not positive", SD);
    double mu = 0, sigma = 0;
    LogNormalDistr::transform(E, SD, mu, sigma);
    // Both extremes of SD/E fail here. With E = 1 and SD = 1e-9 the squared ratio vanishes when
    // added to 1, so sigma is 0 and could not be divided by; a ratio of 1e200 overflows when
    // squared and makes sigma infinite.
    if (!std::isfinite(mu) || !std::isfinite(sigma) || !(sigma > 0))
      return aform("the standard deviation %g is out of proportion to the mean %g (the deviation "
                   "of the logarithm is %g)",
                   SD, E, sigma);
  }
  return "";
}

} // namespace

ProbDistr_prm::ProbDistr_prm() : names(probDistrRegistry().names()) {}

ProbDistr_prm::ProbDistr_prm(const ProbDistr_prm& p)
    : HandleId(), PrmFamily<ProbDistr_prm>(), classname(p.classname) {
  parameters.redim(p.parameters.size());
  for (int i = 1; i <= p.parameters.size(); ++i)
    parameters(i) = p.parameters(i);
}

ProbDistr_prm& ProbDistr_prm::operator=(const ProbDistr_prm& p) {
  if (this != &p) {
    classname = p.classname;
    parameters.redim(p.parameters.size());
    for (int i = 1; i <= p.parameters.size(); ++i)
      parameters(i) = p.parameters(i);
  }
  return *this;
}

ProbDistr_prm::~ProbDistr_prm() = default;

ProbDistr_prm* ProbDistr_prm::clone() const {
  return new ProbDistr_prm();
}

ProbDistr* ProbDistr_prm::create() const {
  // A classname set directly, without scan, may still be the short form, and the registry knows
  // the full names only.
  classname = withDistr(classname);
  return probDistrRegistry().create(
      *this, classname.c_str(), "ProbDistr_prm::create",
      "distribution \"%s\" is not in ProbDistr hierarchy                 \nYou must choose among "
      "\"NormalDistr\", \"UniformDistr\",                 \n\"LogNormalDistr\" etc.");
}

String ProbDistr_prm::impossibility() const {
  // The count comes first because the value checks rely on it.
  const String count = wrongCount(classname, parameters);
  return count.empty() ? impossibleValues(classname, parameters) : count;
}

double ProbDistr_prm::operator()(int i) const {
  if (i < 1 || i > parameters.size()) {
    errorFP("ProbDistr_prm::operator", "index %d out of bounds [1:%d]", i, parameters.size());
    return -99999;
  }
  return parameters(i);
}

// Consumes the stream up to and including the first ')' or to the end of the input. A refused text
// has therefore been read all the same, though the object is unchanged.
void ProbDistr_prm::scan(Is is) {
  // A distribution is text also inside a binary stream (a binary vector's entries).
  const Format_type format = is->getFormat();
  is->setFormat(ASCII);
  std::string desc;
  for (char c; is->get(c);) {
    desc += c;
    if (c == ')')
      break;
  }
  // Restored before the first possible return, so the caller gets the stream back in its own
  // format on every path.
  is->setFormat(format);
  const std::size_t open = desc.find('(');

  SetOfNo_double numbers(maxParameters + 1); // room for every list that is taken
  if (open != std::string::npos) {
    std::string list = withoutBlanks(desc.substr(open));
    // The list starts with '(' and is never empty, so back() is valid. "Normal(0, 1" arrives here
    // as "(0,1" and is closed to "(0,1)".
    if (list.back() != ')')
      list += ')'; // the input ended inside the list
    numbers.scan(Is(new Is_String(String(list.c_str()))), '(', ',', ')');
  }
  // Without a '(' open is npos, and substr then takes the whole text as the name.
  const String name = withDistr(String(trimmed(desc.substr(0, open)).c_str()));
  if (numbers.getNoMembers() > maxParameters) {
    // A list no distribution has (a range of the number-set reader can give a million values):
    // this object stays as it was.
    errorFP("ProbDistr_prm::scan",
            "the distribution \"%s\" is refused: it has %d parameters, more than the %d a "
            "distribution may have",
            trimmed(desc).c_str(), numbers.getNoMembers(), maxParameters);
    return;
  }
  VecSimple_double values(numbers.getNoMembers());
  for (int i = 1; i <= numbers.getNoMembers(); ++i)
    values(i) = numbers(i);
  // A wrong count and an impossible value are treated differently. "Normal(1)" is stored and then
  // reported, while "Normal(0,-1)" is refused before the members below are touched. The values are
  // examined only when the count is right.
  const String count = wrongCount(name, values);
  const String why = count.empty() ? impossibleValues(name, values) : "";
  if (!why.empty()) {
    // Values no distribution can have: this object stays as it was.
    errorFP("ProbDistr_prm::scan", "the distribution \"%s\" is refused: %s", trimmed(desc).c_str(),
            why.c_str());
    return;
  }
  text = desc.c_str();
  classname = name;
  parameters = values;
  // Tested ahead of the count message, so that an empty list ends in the fatal error and not in
  // the milder one.
  if (numbers.getNoMembers() == 0) {
    fatalerrorFP("ProbDistr_prm::scan", "No parameters for the distribution \"%s\"",
                 classname.c_str());
    return;
  }
  if (!count.empty()) // the values read stay
    errorFP("ProbDistr_prm::scan", "%s", count.c_str());
}

void ProbDistr_prm::print(Os os) const {
  const Format_type format = os->getFormat();
  os->setFormat(ASCII); // the text form also inside a binary stream, as scan reads it
  os << classname.c_str() << "(";
  for (int i = 1; i <= parameters.size(); ++i) {
    if (i > 1)
      os << ",";
    os << qv_detail::exactRealText(os->getRealFormat().c_str(), parameters(i)).c_str();
  }
  // The trailing blank separates this entry from the next one in a list of distributions.
  os << ") ";
  os->setFormat(format);
  os->flush();
}

String ProbDistr_prm::print() const {
  Os os(String(""));
  print(os);
  return os.getString();
}

Is& operator>>(Is& is, ProbDistr_prm& p) {
  p.scan(is);
  return is;
}

Os& operator<<(Os& os, const ProbDistr_prm& p) {
  p.print(os);
  return os;
}

template class VecSimplest<ProbDistr_prm>;
template class VecSimple<ProbDistr_prm>;
