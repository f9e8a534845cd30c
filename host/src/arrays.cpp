// Host-side helpers that build argument arrays and read results.
#include <algorithm>
#include <cstring>

#include "call.h"

namespace host {

// Builds host arrays from C++ values and reads results back as vectors. The builders wrap a newly
// created array in Array and fill its data in place, with elements in column-major order. The row
// and column forms go through matrix, and stringObject goes through stringArray.
Array scalar(double value) { return Array(mxCreateDoubleScalar(value)); }

Array matrix(std::size_t m, std::size_t n, const std::vector<double> &columnMajor) {
  Array a(mxCreateDoubleMatrix(m, n, mxREAL));
  // The byte count comes from m and n, so a non-empty vector must hold at least m * n values.
  if (!columnMajor.empty()) std::memcpy(mxGetPr(a.get()), columnMajor.data(), m * n * sizeof(double));
  return a;
}

Array row(const std::vector<double> &values) { return matrix(1, values.size(), values); }
Array column(const std::vector<double> &values) { return matrix(values.size(), 1, values); }

Array complexRow(const std::vector<double> &re, const std::vector<double> &im) {
  Array a(mxCreateDoubleMatrix(1, re.size(), mxCOMPLEX));
  for (std::size_t i = 0; i < re.size(); ++i) {
    mxGetPr(a.get())[i] = re[i];
    // A short im is padded with zeros; values past re.size() are ignored.
    mxGetPi(a.get())[i] = i < im.size() ? im[i] : 0.0;
  }
  return a;
}

Array string(const std::string &text) { return Array(mxCreateString(text.c_str())); }

Array stringObject(const std::string &text) {
  std::u16string wide;
  // Going through unsigned char keeps byte 0xE9 as 0x00E9 instead of sign-extending it; each byte
  // becomes one unit, so UTF-8 is not decoded.
  for (unsigned char c : text) wide.push_back(c);
  return stringArray(1, 1, {wide});
}

Array stringArray(std::size_t m, std::size_t n, const std::vector<std::u16string> &columnMajor) {
  return Array(createStringObject(m, n, columnMajor));
}

Array int32Row(const std::vector<int32_t> &values) {
  Array a(mxCreateNumericMatrix(1, values.size(), mxINT32_CLASS, mxREAL));
  if (!values.empty()) std::memcpy(mxGetData(a.get()), values.data(), values.size() * sizeof(int32_t));
  return a;
}

Array sparse(std::size_t m, std::size_t n, const std::vector<std::pair<std::size_t, std::size_t>> &where,
             double value) {
  // Entries sorted by column, then row, as compressed columns require.
  std::vector<std::pair<std::size_t, std::size_t>> byColumn;
  // Swapped to (column, row) so that the default pair order sorts by column first.
  for (const auto &rc : where) byColumn.emplace_back(rc.second, rc.first);
  std::sort(byColumn.begin(), byColumn.end());
  Array a(mxCreateSparse(m, n, byColumn.size(), mxREAL));
  double *pr = mxGetPr(a.get());
  mwIndex *ir = mxGetIr(a.get());
  mwIndex *jc = mxGetJc(a.get());
  for (std::size_t k = 0; k < byColumn.size(); ++k) {
    pr[k] = value;
    ir[k] = byColumn[k].second;
    // Counts column c in jc[c + 1], which relies on jc starting at zero.
    jc[byColumn[k].first + 1] += 1;
  }
  // Running sums turn counts into column starts: with n = 3 and entries in columns 0, 0 and 2, jc
  // goes from 0, 2, 0, 1 to 0, 2, 2, 3.
  for (std::size_t j = 0; j < n; ++j) jc[j + 1] += jc[j];
  return a;
}

std::vector<double> values(const mxArray *a) {
  const double *p = mxGetPr(a);
  // A sparse array may store fewer than m * n values, so it yields an empty vector rather than a
  // read past its data.
  const std::size_t n = mxIsSparse(a) ? 0 : mxGetNumberOfElements(a);
  return p ? std::vector<double>(p, p + n) : std::vector<double>();
}

std::vector<std::u16string> texts(const mxArray *a) {
  const std::vector<std::u16string> *t = stringTexts(a);
  // An array that is not a string object gives the same empty vector as a string object with no
  // elements.
  return t ? *t : std::vector<std::u16string>();
}

}  // namespace host
