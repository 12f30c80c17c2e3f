// Sends the search form to the results page: the query goes into the cookie
// "d" and into the address, since pages opened from disk keep no cookie.
function tqSubmitSearch(form) {
  var query = form.d.value;
  try { document.cookie = "d=" + encodeURIComponent(query) + "; path=/"; } catch (e) {}
  location.href = "[$RESULTS]" + "?d=" + encodeURIComponent(query);
  return false;
}
