// The sample albums: our own album files over the pictures in the SampleImages folder.
#include "model/SampleAlbums.h"

#include "model/AppFolders.h"
#include "model/XmlProject_p.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"

namespace {

// Stands for SampleImagesFolder in the photo paths below.
constexpr StringView kSamplesMark = u"@SAMPLES@";

// Links the sample albums by GUID, kSampleAlbum2's first and then kSampleAlbum1's. Each GUID here
// must equal the AlbumID in that album's text and the matching constant in the header, so changing
// one means changing all three places. The two folder macros are left unexpanded by
// SampleResourceText, which replaces only kSamplesMark; DecodeFolderMacros knows them. The XML
// declaration must stay the very first characters, directly after the raw string's opening,
// because XML allows nothing before it.
constexpr char kSampleAlbums[] = R"(<?xml version="1.0" encoding="Unicode"?>
<Quiltbook PTZEML="" PTZPW="" DataVersion="200">
  <albums>
    <albumlink>{CD26A6CE-02F8-4BB4-9FA0-4D705CF562A2}</albumlink>
    <albumlink>{929726AD-832D-4895-92CF-C0CAF2935DA6}</albumlink>
  </albums>
  <WatchFolders>
    <Folder>%MyPictures%</Folder>
    <Folder>%MyDocuments%</Folder>
  </WatchFolders>
</Quiltbook>
)";

// Two pages of photos with linked memos, page captions and stock backgrounds.
constexpr char kSampleAlbum1[] = R"(<?xml version="1.0" encoding="Unicode"?>
<album title="四季のスケッチ" group="サンプルアルバム" active_page="0" last_viewed="0" expanded_a="T" AlbumID="{929726AD-832D-4895-92CF-C0CAF2935DA6}" PTZALBID="0" DataVersion="200">
  <AlbumComment>季節の風景を描いたサンプル画像のアルバムです。&ent1;&ent2;写真はすべてこのプログラムのために描いたものです。</AlbumComment>
  <pages>
    <page title="春と夏" bkgid="1" bkgfile="" expanded_p="F" PageID="{51A10001-0000-4000-8000-00000000A101}">
      <photos>
        <photo title="桜の枝" path="@SAMPLES@/sakura.jpg" left="20000" top="45000" width="127000" height="89000" PhotoID="{51A10001-0000-4000-8000-00000000B101}" fixed_w="89000" fixed_h="127000">
          <comment>青空に咲く桜を描いたサンプル画像です。</comment>
          <tags>
            <tag>春</tag>
            <tag>桜</tag>
          </tags>
        </photo>
        <photo title="夕暮れの海" path="@SAMPLES@/umi.jpg" left="230000" top="120000" width="127000" height="89000" PhotoID="{51A10001-0000-4000-8000-00000000B102}" fixed_w="89000" fixed_h="127000" />
      </photos>
      <pagecaption left="10000" top="5000" width="400000" height="25000" bgcolor="8388608" transparency="40" text="春と夏" link="" fontname="メイリオ" fontsize="6" fontcolor="16777215" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10001-0000-4000-8000-00000000C101}" />
      <memolist>
        <memo left="25000" top="139000" width="120000" height="30000" bgcolor="16777215" transparency="30" text="四月、公園の桜が満開になりました。&ent1;&ent2;枝の先まで花でいっぱいです。" link="{51A10001-0000-4000-8000-00000000B101}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="T" round="20" center="F" MemoID="{51A10001-0000-4000-8000-00000000D101}" />
        <memo left="235000" top="214000" width="120000" height="30000" bgcolor="13434879" transparency="30" text="夏の夕方、海に沈む太陽。&ent1;&ent2;波の音が聞こえてきそうです。" link="{51A10001-0000-4000-8000-00000000B102}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="T" rounded="T" round="20" center="F" MemoID="{51A10001-0000-4000-8000-00000000D102}" />
      </memolist>
    </page>
    <page title="秋と冬" bkgid="3" bkgfile="" expanded_p="F" PageID="{51A10001-0000-4000-8000-00000000A102}">
      <photos>
        <photo title="紅葉" path="@SAMPLES@/momiji.jpg" left="25000" top="110000" width="127000" height="89000" PhotoID="{51A10001-0000-4000-8000-00000000B103}" fixed_w="89000" fixed_h="127000">
          <tags>
            <tag>秋</tag>
          </tags>
        </photo>
        <photo title="雪の山" path="@SAMPLES@/yama.jpg" left="240000" top="45000" width="127000" height="89000" PhotoID="{51A10001-0000-4000-8000-00000000B104}" fixed_w="89000" fixed_h="127000" frame="F">
          <comment>朝日に染まる雪山。</comment>
        </photo>
      </photos>
      <pagecaption left="10000" top="5000" width="400000" height="25000" bgcolor="8388608" transparency="40" text="秋と冬" link="" fontname="メイリオ" fontsize="6" fontcolor="16777215" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10001-0000-4000-8000-00000000C102}" />
      <memolist>
        <memo left="30000" top="204000" width="120000" height="30000" bgcolor="16777215" transparency="30" text="赤や黄色に色づいた葉。" link="{51A10001-0000-4000-8000-00000000B103}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="T" round="20" center="F" MemoID="{51A10001-0000-4000-8000-00000000D103}" />
        <memo left="245000" top="139000" width="120000" height="30000" bgcolor="16777215" transparency="30" text="冬の朝、山が白く輝いています。" link="{51A10001-0000-4000-8000-00000000B104}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="F" round="0" center="F" MemoID="{51A10001-0000-4000-8000-00000000D104}" />
      </memolist>
    </page>
  </pages>
</album>
)";

// Three pages; the last holds only memos that tell how the program is used.
constexpr char kSampleAlbum2[] = R"(<?xml version="1.0" encoding="Unicode"?>
<album title="はじめてのQuiltフォトアルバム" group="サンプルアルバム" active_page="0" last_viewed="0" expanded_a="T" AlbumID="{CD26A6CE-02F8-4BB4-9FA0-4D705CF562A2}" PTZALBID="0" DataVersion="200">
  <AlbumComment>アルバムの作り方を紹介するサンプルです。</AlbumComment>
  <pages>
    <page title="ようこそ" bkgid="0" bkgfile="" expanded_p="F" PageID="{51A10002-0000-4000-8000-00000000A201}">
      <photos>
        <photo title="キルト" path="@SAMPLES@/quilt.jpg" left="145000" top="70000" width="127000" height="89000" PhotoID="{51A10002-0000-4000-8000-00000000B201}" fixed_w="89000" fixed_h="127000">
          <comment>色とりどりの布を縫い合わせたキルト模様。</comment>
        </photo>
      </photos>
      <pagecaption left="10000" top="5000" width="400000" height="25000" bgcolor="8388608" transparency="40" text="Quiltフォトアルバムへようこそ" link="" fontname="メイリオ" fontsize="6" fontcolor="16777215" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10002-0000-4000-8000-00000000C201}" />
      <memolist>
        <memo left="150000" top="164000" width="120000" height="40000" bgcolor="16777215" transparency="30" text="写真と文字を布のように並べて、&ent1;&ent2;自分だけのアルバムを作りましょう。" link="{51A10002-0000-4000-8000-00000000B201}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10002-0000-4000-8000-00000000D201}" />
      </memolist>
    </page>
    <page title="夏の夜" bkgid="2" bkgfile="" expanded_p="F" PageID="{51A10002-0000-4000-8000-00000000A202}">
      <photos>
        <photo title="花火" path="@SAMPLES@/hanabi.jpg" left="40000" top="40000" width="89000" height="127000" PhotoID="{51A10002-0000-4000-8000-00000000B202}" fixed_w="89000" fixed_h="127000">
          <tags>
            <tag>夏</tag>
            <tag>花火</tag>
          </tags>
        </photo>
        <photo title="夕暮れの海" path="@SAMPLES@/umi.jpg" left="200000" top="120000" width="127000" height="89000" PhotoID="{51A10002-0000-4000-8000-00000000B203}" fixed_w="89000" fixed_h="127000" rotation="2" />
      </photos>
      <pagecaption left="10000" top="5000" width="400000" height="25000" bgcolor="8388608" transparency="40" text="夏の夜" link="" fontname="メイリオ" fontsize="6" fontcolor="16777215" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10002-0000-4000-8000-00000000C202}" />
      <memolist>
        <memo left="45000" top="172000" width="85000" height="30000" bgcolor="16777215" transparency="30" text="夜空に大きな花火が開きました。" link="{51A10002-0000-4000-8000-00000000B202}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D202}" />
        <memo left="205000" top="214000" width="120000" height="30000" bgcolor="16777215" transparency="30" text="この写真は上下を回転させています。" link="{51A10002-0000-4000-8000-00000000B203}" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="F" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D203}" />
      </memolist>
    </page>
    <page title="使い方" bkgid="0" bkgfile="" expanded_p="F" PageID="{51A10002-0000-4000-8000-00000000A203}">
      <photos />
      <pagecaption left="10000" top="5000" width="400000" height="25000" bgcolor="8388608" transparency="40" text="使い方" link="" fontname="メイリオ" fontsize="6" fontcolor="16777215" charset="128" visible="T" underline="F" rounded="T" round="20" center="T" MemoID="{51A10002-0000-4000-8000-00000000C203}" />
      <memolist>
        <memo left="20000" top="50000" width="180000" height="60000" bgcolor="13434828" transparency="20" text="写真を追加するには、写真ファイルをこの画面に&ent1;&ent2;ドラッグするか、「写真の追加」を選びます。" link="" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="T" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D204}" />
        <memo left="220000" top="50000" width="180000" height="60000" bgcolor="16777164" transparency="20" text="写真やメモはドラッグで動かし、&ent1;&ent2;角をつまんで大きさを変えられます。" link="" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="T" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D205}" />
        <memo left="20000" top="140000" width="180000" height="60000" bgcolor="15066597" transparency="20" text="メモをダブルクリックすると、&ent1;&ent2;文字や色を編集できます。" link="" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="T" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D206}" />
        <memo left="220000" top="140000" width="180000" height="60000" bgcolor="14540287" transparency="20" text="できあがったアルバムは、PDFや画像に&ent1;&ent2;書き出して印刷できます。" link="" fontname="メイリオ" fontsize="4" fontcolor="0" charset="128" visible="T" underline="T" rounded="T" round="20" center="F" MemoID="{51A10002-0000-4000-8000-00000000D207}" />
      </memolist>
    </page>
  </pages>
</album>
)";

// Compares the whole name exactly, letter case included, with the three constants of the header.
// The pointer returned leads to one of the constant arrays above, which live as long as the
// program, so callers neither free it nor need a copy. A further resource needs its text above, a
// name constant in the header and a line here.
const char* ResourceUtf8(StringView Name) {
  // This name and the two album names differ only in their last character, "s" against "1" and
  // "2", so a misspelt constant easily picks the wrong text.
  if (Name == kSampleAlbumsResource) return kSampleAlbums;
  // In this text each memo's link repeats the PhotoID of the photo it describes; changing one
  // without the other breaks the pair. Linked memos are also placed by their photo: 5000 to the
  // right of its left edge and 5000 below its bottom. For the first photo that is left 20000 +
  // 5000 = 25000 and top 45000 + 89000 + 5000 = 139000. Moving a photo means moving its memo as
  // well.
  if (Name == kSampleAlbum1Resource) return kSampleAlbum1;
  // Follows the same link and placement rules, except on its last page, which has no photos for
  // its memos to belong to. The sea picture appears in both albums under different PhotoIDs. Here
  // it carries rotation="2" and its memo tells the reader that the photo is turned upside down, so
  // the attribute and that sentence belong together.
  if (Name == kSampleAlbum2Resource) return kSampleAlbum2;
  // Null marks an unknown name; SampleResourceText turns it into an empty text.
  return nullptr;
}

}  // namespace

// Builds the text anew on each call from the constant and the current SampleImagesFolder.
// InitFolders must therefore have run: before it the folder is empty and a photo path would come
// out as "/umi.jpg". With the folder "/usr/share/app/SampleImages", the path "@SAMPLES@/umi.jpg"
// becomes "/usr/share/app/SampleImages/umi.jpg". Nothing here parses the XML, so the entities in
// the memo texts pass through as they are written.
String SampleResourceText(StringView Name) {
  const char* utf8 = ResourceUtf8(Name);
  // Leaves before the conversion, so that U is never handed a null pointer.
  if (!utf8) return String();
  // The list serves only to give the text uniform line ends: the raw strings carry bare line
  // feeds, and the list hands the same lines back ended by CR LF.
  TStringList lines;
  // Replaces every mark, since album 1 holds four photo paths and album 2 three; the project text
  // has none and passes unchanged. The folder is escaped because it lands inside an attribute
  // value, where an ampersand in a folder name would make the XML malformed. Only the folder is
  // escaped, not the finished text, whose own markup would otherwise turn into plain characters.
  // The "/" after the mark comes from the stored path, so SampleImagesFolder must not end in one.
  lines.SetText(StringReplace(U(utf8), kSamplesMark, XmlEscape(SampleImagesFolder), rfReplaceAll));
  return lines.Text();
}

// Encodes the text as UTF-16LE, which is what the "Unicode" in its XML declaration announces, so
// the encoding and the declaration must change together. The photo paths written are those of
// SampleImagesFolder at this moment; if that folder later lies elsewhere, the file has to be
// written again to follow it. An unknown Name is not refused: its text is empty and a file is
// written all the same, so callers pass one of the header's three constants.
void WriteSampleResource(StringView Name, const String& FileName, bool Flush) {
  // Data files hold the service password: readable by the user only.
  AtomicWriteFile(FileName, EncodeText(SampleResourceText(Name), TEncoding::Utf16LE), 0600, Flush);
}
