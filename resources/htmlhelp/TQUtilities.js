// Scripts every compiled page loads: showing and hiding expandable
// paragraphs, and the helpers the web site's frameset reload uses.

// Accepts an element or its id (older pages pass the element itself).
function TQElement(item) {
  if (typeof item === "string") return document.getElementById(item);
  return item || null;
}

// Shows a hidden paragraph block or hides a shown one, and swaps the state
// picture beside its link. Returns false so the link does not navigate.
function TQToggleHiddenParagraphs(block, stateImage, hiddenPicture, visiblePicture) {
  var div = TQElement(block);
  if (!div) return false;
  var picture = TQElement(stateImage);
  var hidden = div.style.display === "none";
  div.style.display = hidden ? "block" : "none";
  if (picture) picture.src = hidden ? visiblePicture : hiddenPicture;
  if (typeof TQLayoutNonscroll === "function") TQLayoutNonscroll();
  return false;
}

// The page's file name without its folder and without a known page extension,
// so the frameset can be asked to show it.
function extractFileNameWithoutKnownExtension(address) {
  var name = String(address).split("#")[0].split("?")[0];
  name = name.substring(name.lastIndexOf("/") + 1);
  name = name.substring(name.lastIndexOf("\\") + 1);
  var known = [".html", ".htm", ".xhtml", ".xhtm"];
  for (var i = 0; i < known.length; i++) {
    var ext = known[i];
    if (name.length > ext.length && name.toLowerCase().lastIndexOf(ext) === name.length - ext.length) {
      return name.substring(0, name.length - ext.length);
    }
  }
  return name;
}
