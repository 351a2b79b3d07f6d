// The 391 standard strings of CFF, by SID. SIDs 0 to 228 are also the ISOAdobe charset.

const ON = 'zero one two three four five six seven eight nine';
const SAYILAR = (ek: string) => ON.split(' ').map((s) => s + ek).join(' ');
const BUYUKLER = 'A B C D E F G H I J K L M N O P Q R S T U V W X Y Z';
const KUCUKLER = BUYUKLER.toLowerCase();

const DIZELER = [
  '.notdef space exclam quotedbl numbersign dollar percent ampersand quoteright parenleft parenright',
  'asterisk plus comma hyphen period slash',
  ON,
  'colon semicolon less equal greater question at',
  BUYUKLER,
  'bracketleft backslash bracketright asciicircum underscore quoteleft',
  KUCUKLER,
  'braceleft bar braceright asciitilde exclamdown cent sterling fraction yen florin section currency',
  'quotesingle quotedblleft guillemotleft guilsinglleft guilsinglright fi fl endash dagger daggerdbl',
  'periodcentered paragraph bullet quotesinglbase quotedblbase quotedblright guillemotright ellipsis',
  'perthousand questiondown grave acute circumflex tilde macron breve dotaccent dieresis ring cedilla',
  'hungarumlaut ogonek caron emdash AE ordfeminine Lslash Oslash OE ordmasculine ae dotlessi lslash',
  'oslash oe germandbls onesuperior logicalnot mu trademark Eth onehalf plusminus Thorn onequarter',
  'divide brokenbar degree thorn threequarters twosuperior registered minus eth multiply threesuperior',
  'copyright Aacute Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute Ecircumflex Edieresis',
  'Egrave Iacute Icircumflex Idieresis Igrave Ntilde Oacute Ocircumflex Odieresis Ograve Otilde Scaron',
  'Uacute Ucircumflex Udieresis Ugrave Yacute Ydieresis Zcaron aacute acircumflex adieresis agrave',
  'aring atilde ccedilla eacute ecircumflex edieresis egrave iacute icircumflex idieresis igrave ntilde',
  'oacute ocircumflex odieresis ograve otilde scaron uacute ucircumflex udieresis ugrave yacute',
  'ydieresis zcaron exclamsmall Hungarumlautsmall dollaroldstyle dollarsuperior ampersandsmall',
  'Acutesmall parenleftsuperior parenrightsuperior twodotenleader onedotenleader',
  SAYILAR('oldstyle'),
  'commasuperior threequartersemdash periodsuperior questionsmall asuperior bsuperior centsuperior',
  'dsuperior esuperior isuperior lsuperior msuperior nsuperior osuperior rsuperior ssuperior tsuperior',
  'ff ffi ffl parenleftinferior parenrightinferior Circumflexsmall hyphensuperior Gravesmall',
  BUYUKLER.split(' ').map((h) => h + 'small').join(' '),
  'colonmonetary onefitted rupiah Tildesmall exclamdownsmall centoldstyle Lslashsmall Scaronsmall',
  'Zcaronsmall Dieresissmall Brevesmall Caronsmall Dotaccentsmall Macronsmall figuredash hypheninferior',
  'Ogoneksmall Ringsmall Cedillasmall questiondownsmall oneeighth threeeighths fiveeighths seveneighths',
  'onethird twothirds zerosuperior foursuperior fivesuperior sixsuperior sevensuperior eightsuperior',
  'ninesuperior',
  SAYILAR('inferior'),
  'centinferior dollarinferior periodinferior commainferior Agravesmall Aacutesmall Acircumflexsmall',
  'Atildesmall Adieresissmall Aringsmall AEsmall Ccedillasmall Egravesmall Eacutesmall Ecircumflexsmall',
  'Edieresissmall Igravesmall Iacutesmall Icircumflexsmall Idieresissmall Ethsmall Ntildesmall',
  'Ogravesmall Oacutesmall Ocircumflexsmall Otildesmall Odieresissmall OEsmall Oslashsmall Ugravesmall',
  'Uacutesmall Ucircumflexsmall Udieresissmall Yacutesmall Thornsmall Ydieresissmall 001.000 001.001',
  '001.002 001.003 Black Bold Book Light Medium Regular Roman Semibold',
].join(' ');

export const cffStandartDizeleri: readonly string[] = Object.freeze(DIZELER.split(' '));
