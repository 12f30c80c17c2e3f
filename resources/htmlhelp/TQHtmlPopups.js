// Popups of the kind "Html": a popup page shown in a small framed box over
// the page, near the place that was clicked. A click outside the box or the
// Escape key closes it.

var TQPopupLastX = 20, TQPopupLastY = 20;

function TQRememberClick(event) {
  event = event || window.event;
  if (!event) return;
  var scrollX = window.pageXOffset || document.documentElement.scrollLeft || 0;
  var scrollY = window.pageYOffset || document.documentElement.scrollTop || 0;
  TQPopupLastX = event.clientX + scrollX;
  TQPopupLastY = event.clientY + scrollY;
}

function TQClosePopup() {
  var box = document.getElementById("TQHtmlPopupBox");
  if (box && box.parentNode) box.parentNode.removeChild(box);
}

// address: "<help file>.chm::/<page>" or a page name; x and y: -1 places the
// box at the last click; width in pixels.
function DisplayHtmlPopup(address, x, y, width) {
  TQClosePopup();
  var page = String(address);
  var inside = page.indexOf("::/");
  if (inside >= 0) page = page.substring(inside + 3);
  var box = document.createElement("div");
  box.id = "TQHtmlPopupBox";
  var w = width > 0 ? width : 250;
  box.style.position = "absolute";
  box.style.left = (x >= 0 ? x : TQPopupLastX) + "px";
  box.style.top = (y >= 0 ? y : TQPopupLastY + 12) + "px";
  box.style.width = w + "px";
  box.style.zIndex = "100";
  box.style.border = "1px solid #7f7f7f";
  box.style.background = "#ffffe8";
  box.style.boxShadow = "2px 2px 6px rgba(0,0,0,0.35)";
  var frame = document.createElement("iframe");
  frame.src = page;
  frame.style.width = w + "px";
  frame.style.height = "120px";
  frame.style.border = "0";
  frame.onload = function () {
    try {
      var doc = frame.contentWindow.document;
      // Measured in a frame too small for the text, the page's height is the text's.
      frame.style.height = "1px";
      var height = Math.max(doc.documentElement.scrollHeight, doc.body ? doc.body.scrollHeight : 0);
      frame.style.height = Math.min(Math.max(height, 24) + 4, 400) + "px";
    } catch (e) {
      // A page the browser keeps apart keeps the first height.
    }
  };
  box.appendChild(frame);
  document.body.appendChild(box);
  return false;
}

if (document.addEventListener) {
  document.addEventListener("mousedown", function (event) {
    TQRememberClick(event);
    var box = document.getElementById("TQHtmlPopupBox");
    if (box && !box.contains(event.target)) TQClosePopup();
  }, true);
  document.addEventListener("keydown", function (event) {
    if (event.key === "Escape" || event.keyCode === 27) TQClosePopup();
  }, false);
} else if (document.attachEvent) {
  document.attachEvent("onmousedown", TQRememberClick);
}
