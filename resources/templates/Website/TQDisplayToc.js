// Draws the site's contents pane from the rows of TQTocTab.js: headings open
// and close, pages open in the content frame. The pane draws itself, so it
// works from disk as well as from a server.
var tocCopyright = "[$X$COPYRIGHT]";
var tocImgTopic = "[$TOPIC_IMG]";
var tocImgOpen = "[$OPEN_IMG]";
var tocImgClosed = "[$CLOSED_IMG]";
var tocImgLeaf = "[$TOPIC_IMG]";
var tocHomePage = "[$HOME_INDEX_PAGE]";
if (tocCopyright.indexOf("[$X$") == 0) tocCopyright = "";
var tocOpen = {};
var tocCurrent = "";

function tocText(t) {
  return String(t).replace(/&(?![#a-zA-Z0-9]+;)/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}
function tocHasChildren(i) {
  return i + 1 < tocTab.length && tocTab[i + 1][0].indexOf(tocTab[i][0] + ".") == 0;
}
function tocParentOf(number) {
  var at = number.lastIndexOf(".");
  return at < 0 ? "" : number.substring(0, at);
}
function tocVisible(number) {
  for (var p = tocParentOf(number); p != ""; p = tocParentOf(p)) if (!tocOpen[p]) return false;
  return true;
}
function tocPicture(name) {
  return name == "" ? "" : '<img src="Images/' + tocText(name) + '" alt="">';
}
// Shows the entry number (opening its headings), or toggles a heading.
function reDisplay(number, tocChange, noLink, e) {
  if (typeof tocTab == "undefined") return;
  if (number != "Top" && number != "") {
    var heading = false;
    for (var i = 1; i < tocTab.length; i++) if (tocTab[i][0] == number && tocHasChildren(i)) heading = true;
    if (heading && tocChange == 1) tocOpen[number] = !tocOpen[number];
    for (var p = tocParentOf(number); p != ""; p = tocParentOf(p)) tocOpen[p] = true;
    if (tocBehaviour[1] == 1 && heading) {
      for (var k in tocOpen) if (k != number && number.indexOf(k + ".") != 0) tocOpen[k] = false;
    }
    if (noLink == 0) tocCurrent = number;
  }
  var html = '<div class="tqToc" style="font-family: ' + tocText(headingFont) + ', Verdana, Arial, sans-serif; font-size: ' + entrySize + 'em">';
  if (tocTab.length > 0 && tocTab[0][1] != "") {
    html += '<a class="tqSiteTitle" href="' + tocText(tocHomePage) + '" target="_top" style="font-family: ' + tocText(titleFont) + ', Verdana, Arial, sans-serif' +
      '; font-size: ' + titleSize + 'em; color: ' + tocText(titleColor) + '; font-weight: bold">' + tocTab[0][1] + '</a>';
  }
  for (var n = 1; n < tocTab.length; n++) {
    var row = tocTab[n];
    if (!tocVisible(row[0])) continue;
    var level = row[0].split(".").length - 1;
    var children = tocHasChildren(n);
    var colour = row[0] == tocCurrent ? activeColor : headingColor;
    var weight = children && mLevel >= level ? "bold" : "normal";
    var picture = children ? tocPicture(tocOpen[row[0]] ? tocImgOpen : tocImgClosed) : tocPicture(level == 0 ? tocImgTopic : tocImgLeaf);
    var click = "reDisplay('" + row[0] + "'," + (children ? 1 : 0) + ",0,event)";
    html += '<div class="tqTocEntry" style="padding-left: ' + (level * 16) + 'px">';
    if (row[2] != "") {
      html += '<a href="' + tocText(row[2]) + '" target="content" onclick="' + click + '" style="color: ' + tocText(colour) +
        '; font-weight: ' + weight + '">' + picture + row[1] + '</a>';
    } else {
      html += '<a href="#" onclick="' + click + '; return false;" style="color: ' + tocText(colour) + '; font-weight: ' + weight +
        '">' + picture + row[1] + '</a>';
    }
    html += '</div>';
  }
  html += '</div>' + tocCopyright;
  var target = document.getElementById("tqToc");
  if (target) target.innerHTML = html;
  if (tocScroll && tocCurrent != "") {
    var links = target ? target.getElementsByTagName("div") : [];
    for (var j = 0; j < links.length; j++) if (links[j].innerHTML.indexOf("reDisplay('" + tocCurrent + "'") >= 0 && links[j].scrollIntoView) links[j].scrollIntoView(false);
  }
}
