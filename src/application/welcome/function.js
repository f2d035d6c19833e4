// Builds the buttons of the welcome page, and their pop-ups.

"use strict";

var NOT_INSTALLED = " Its own views are not part of this installation.";

var MODULES = [
  {
    label: "Segmentation", perspective: "segmentation", still: "segmentation.jpg", animation: "seg.gif",
    description: "Find the liver, the lungs, the heart and other organs automatically, or outline a lesion in one " +
      "slice and get it in 3-D. Correct organs and lymph nodes by dragging their surface, and read off the volume."
  },
  {
    label: "Volume Visualisation", perspective: "volumevisualization",
    still: "volume_visualisation.jpg", animation: "vol.gif",
    description: "Look into a scan with volume rendering, and with transfer functions that are preset for each " +
      "organ." + NOT_INSTALLED + " The data manager switches plain volume rendering on."
  },
  {
    label: "Basic Image Processing", perspective: "basicimageprocessing",
    still: "basic_image_processing.jpg", animation: "bip.gif",
    description: "Prepare 3-D and 4-D images with filters, morphology and image arithmetic." + NOT_INSTALLED
  },
  {
    label: "Neuro Image Processing", perspective: "diffusionimaging",
    still: "neuro_image_processing.jpg", animation: "nip.gif",
    description: "Reconstruct diffusion tensors and q-balls from diffusion-weighted MR images, then visualise and " +
      "quantify them." + NOT_INSTALLED
  },
  {
    label: "Vessel Tree Segmentation", perspective: "vesseltreesegmentation",
    still: "vessel_tree_segmentation.jpg", animation: "vessel.gif",
    description: "Grow vessels and other tubular trees from seed points, and edit their branches." + NOT_INSTALLED +
      " The Segmentation module has a tool that grows a liver vessel into a tree."
  },
  {
    label: "Measurement", perspective: "measurement", still: "measurement.jpg", animation: "mea.gif",
    description: "Draw lines, angles and other figures on a slice, measure them, and export them with the " +
      "statistics of the region that they enclose." + NOT_INSTALLED
  },
  {
    label: "DICOM Browser", perspective: "dicombrowser", still: "dicombrowser.jpg", animation: "dic.gif",
    description: "Browse the studies in DICOM directories and on CDs, and import their series." + NOT_INSTALLED +
      " The File menu opens a folder that holds one series."
  },
  {
    label: "Registration", perspective: "registration", still: "registration.jpg", animation: "reg.gif",
    experimental: true,
    description: "Align two scans by pairs of points, by a rigid motion, or by a deformation found with the demons " +
      "method." + NOT_INSTALLED
  }
];

// The id of the element under the mouse.
var hoveredId = "";
document.onmouseover = function (event) { hoveredId = event.target.id; };

function append(parent, tag, properties) {
  var element = document.createElement(tag);
  Object.keys(properties).forEach(function (name) { element[name] = properties[name]; });
  return parent.appendChild(element);
}

function targetOf(module) {
  return "vesk://vesk.perspectives/org.vesk.okapi.perspectives." + module.perspective;
}

// The module of an element whose id is the prefix and a label.
function moduleOf(id, prefix) {
  return MODULES.filter(function (module) { return module.label === id.substring(prefix.length); })[0];
}

function animate(picture, running) {
  var module = moduleOf(picture.id, "bttn");
  picture.src = "pics/" + (running ? module.animation : module.still);
}

function createButton(field, module) {
  var wrapper = append(field, "div", {id: "wrapper" + module.label, className: "bttnWrap"});
  var link = append(wrapper, "a", {id: "link" + module.label, href: targetOf(module)});
  append(link, "img", {
    id: "bttn" + module.label, className: "modBttn", src: "pics/" + module.still, width: 136, height: 123,
    alt: module.label,
    onmouseover: function () { animate(this, true); },
    onmouseout: function () { animate(this, false); }
  });
  append(wrapper, "a", {className: "txtLink", href: targetOf(module), textContent: module.label});
  append(wrapper, "br", {});
  append(wrapper, "a", {
    id: "popup" + module.label, className: "popUpLink", textContent: "more info >>", onclick: openPopup
  });
}

function markExperimental(module) {
  var picture = document.getElementById("bttn" + module.label);
  function highlight(on) {
    animate(picture, on);
    picture.className = on ? "modBttnHover" : "modBttn";
  }
  append(picture.parentNode, "img", {
    className: "expPic", src: "pics/experimental.png", width: 136, height: 123, alt: "experimental",
    onmouseover: function () { highlight(true); },
    onmouseout: function () { highlight(false); }
  });
}

function createButtons() {
  var field = document.getElementById("bttnField");
  MODULES.forEach(function (module) { createButton(field, module); });
  MODULES.filter(function (module) { return module.experimental; }).forEach(markExperimental);
  append(field, "div", {className: "clearfloat"});
}

function closePopup() {
  var popup = document.getElementById("popup");
  if (popup)
    popup.parentNode.removeChild(popup);
}

function openPopup() {
  var module = moduleOf(hoveredId, "popup");
  if (!module)
    return;

  closePopup();
  var popup = append(document.getElementById("popupAnchor"), "div", {id: "popup"});
  append(popup, "img", {id: "bttnClose", src: "pics/popup_bttn_close.png", alt: "close", onclick: closePopup});
  append(popup, "div", {id: "contHeadline", textContent: module.label + " Module"});
  append(popup, "div", {id: "contDescription", textContent: module.description});
  append(append(popup, "div", {id: "contModLink"}), "a", {
    className: "moduleLink", href: targetOf(module),
    textContent: "Click here to enter the " + module.label.toLowerCase() + " mode"
  });
}
